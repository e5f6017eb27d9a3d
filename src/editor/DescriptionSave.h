#pragma once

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

    // 0 done (also when nothing needed saving), 1 failed: logged, nothing written, the snapshots
    // kept so that closing the window still asks.
    long SaveDescription();

private:
    struct Stored
    {
        bool written = false;
        // What the changed panes leave out that the user was not told yet; "" for nothing.
        QString notice;
    };

    // The changed panes and the item's stamp in one transaction. With something new to tell and
    // `stopToTell`, nothing is written and the notice is handed back to be told first.
    Stored Store(const SavedItem& item, bool descriptionDirty, bool resultDirty, bool stopToTell);

    DescriptionForm& m_form;
};
