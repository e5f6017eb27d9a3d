#pragma once

#include "core/LeftOut.h"

#include <QString>

class DescriptionForm;
class SavedItem;

// Writes a description window's edited documents back to its item: the cleaned body of each
// changed pane into the item's column, its pictures into the picture table, the item's update
// stamp, all in one transaction; then the window's saved-text snapshots.
class DescriptionSave
{
public:
    explicit DescriptionSave(DescriptionForm& form);

    // 0 done (also when nothing needed saving); 1 failed: logged, nothing written, the snapshots
    // kept so that closing the window still asks; DescriptionForm::kSaveCancelled when the user
    // chose not to store the description without what the rule leaves out: nothing written,
    // nothing logged, the panes and snapshots as they were.
    long SaveDescription();

private:
    struct Stored
    {
        bool written = false;
        // What the changed panes leave out.
        LeftOut leftOut;
    };

    // The changed panes and the item's stamp in one transaction. When the panes leave out
    // anything not among `agreed`, nothing is written and what they leave out is handed back.
    Stored Store(const SavedItem& item, bool descriptionDirty, bool resultDirty, const LeftOut& agreed);
    // Store, asking the user first whatever it would leave out: false when the user cancelled.
    bool StoreAsAgreed(const SavedItem& item, bool descriptionDirty, bool resultDirty);

    DescriptionForm& m_form;
};
