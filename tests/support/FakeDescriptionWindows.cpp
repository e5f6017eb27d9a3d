/*
 * Stands in for the main window's description windows: the constructor installs this object
 * through SetDescriptionWindows and the destructor removes it again. Create builds fake forms
 * scripted with the configured block formats, and those forms are owned here in creation order
 * until Unload drops them. Every request appends a line to events, which TakeEvents hands over and
 * clears.
 */
#include "FakeDescriptionWindows.h"

#include "core/DecmdCommands.h"
#include "core/OpenForms.h"
#include "platform/KvlError.h"

FakeDescriptionWindows::FakeDescriptionWindows()
{
    SetDescriptionWindows(this);
}

FakeDescriptionWindows::~FakeDescriptionWindows()
{
    SetDescriptionWindows(nullptr);
}

DescriptionForm* FakeDescriptionWindows::Create()
{
    // The count of windows ever made decides, not of those still loaded: with failCreateAfter 2,
    // the third call raises even after an unload. A failing call neither counts nor records an
    // event.
    if (failCreateAfter >= 0 && m_created >= failCreateAfter)
        throw KvlError(7, QStringLiteral("Out of memory"));
    ++m_created;
    auto form = std::make_unique<FakeDescriptionForm>(QString());
    form->edit1.SetStatus(Decmd::GETBLOCKFMTNAMES, blockFormatsStatus);
    form->edit1.SetValue(Decmd::GETBLOCKFMTNAMES, blockFormats);
    if (failBlockFormats)
        form->edit1.FailOn(Decmd::GETBLOCKFMTNAMES);
    events << QStringLiteral("create");
    m_forms.push_back(std::move(form));
    return m_forms.back().get();
}

void FakeDescriptionWindows::Activate(DescriptionForm* form)
{
    events << QStringLiteral("activate ") + form->Caption();
    // Activate and Show differ only in the event they record; both make the form the active one in
    // OpenForms.
    OpenForms::SetActive(form);
}

void FakeDescriptionWindows::Show(DescriptionForm* form)
{
    events << QStringLiteral("show ") + form->Caption();
    OpenForms::SetActive(form);
}

void FakeDescriptionWindows::Unload(DescriptionForm* form)
{
    events << QStringLiteral("unload");
    // Destroys the form; a pointer not held here removes nothing, yet the event is still recorded.
    std::erase_if(m_forms, [form](const auto& held) { return held.get() == form; });
}

void FakeDescriptionWindows::SetProgressVisible(bool visible)
{
    events << (visible ? QStringLiteral("progress shown") : QStringLiteral("progress hidden"));
}

void FakeDescriptionWindows::SetProgressValue(int value)
{
    events << QStringLiteral("progress %1").arg(value);
}

void FakeDescriptionWindows::DownLoadPicture(QString& html, const QString& idItem, int kind)
{
    events << QStringLiteral("pictures");
    if (pictures)
        pictures(html, idItem, kind);
}

std::vector<FakeDescriptionForm*> FakeDescriptionWindows::Forms() const
{
    std::vector<FakeDescriptionForm*> forms;
    for (const auto& form : m_forms)
        forms.push_back(form.get());
    return forms;
}

QStringList FakeDescriptionWindows::TakeEvents()
{
    QStringList taken;
    // Swapping leaves events empty for the next round without copying the list.
    taken.swap(events);
    return taken;
}
