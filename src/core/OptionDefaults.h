#pragma once

#include <QString>
#include <QStringList>

// The keys of settings section Options that the options dialog edits, with the one default of
// each. Every reader of these keys goes through here so that all agree on the defaults.
class OptionDefaults
{
public:
    static const QString Section;  // "Options"

    // The default of `key`; "" for a key this class does not know.
    static QString Default(const QString& key);
    // The stored value of `key`, or its default when the key is absent.
    static QString Get(const QString& key);
    // Whether a switch of the dialog (StoreImage, SubTestTemplate, ProcedurePageBreak) is on: its
    // value reads as the number 1. The dialog shows it as the features read it.
    static bool On(const QString& key);
    // Whether descriptions keep their pictures in the database.
    static bool StoreImage() { return On(QStringLiteral("StoreImage")); }
    // Whether the HTML export writes the framed site rather than one document, as the options
    // dialog shows it: only a value that reads as 0 or "False" asks for one document.
    static bool MultiPages();
    // The keys the options dialog stores, in the order it stores them.
    static QStringList Keys();
};
