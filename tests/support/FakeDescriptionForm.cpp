/*
 * Registers the fake form with OpenForms while it lives and scripts whether each save fails or
 * succeeds.
 */
#include "FakeDescriptionForm.h"

#include "core/OpenForms.h"
#include "platform/KvlError.h"

FakeDescriptionForm::FakeDescriptionForm(const QString& caption) : m_caption(caption)
{
    OpenForms::Add(this);
}

FakeDescriptionForm::~FakeDescriptionForm()
{
    OpenForms::Remove(this);
}

long FakeDescriptionForm::SaveDescription()
{
    // A raise wins over a failing status, and neither counts a save.
    if (failSave)
        throw KvlError(3021, QStringLiteral("No current record."));
    if (failStatus)
        return 1;
    ++saves;
    if (onSave)
        onSave();
    return 0;
}
