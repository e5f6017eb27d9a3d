#pragma once

#include "platform/HtmlSanitizer.h"

#include <QString>
#include <QStringList>

// Which files of this computer a description may name: its own pictures, and with pictures kept
// as files, the pictures where the user keeps them.
class LocalReferences
{
public:
    struct Allowed
    {
        // Absolute folders whose files may be named, by path or file URL.
        QStringList folders;
        // Where relative references resolve; they may name its files, never leave it. "" allows
        // no relative reference.
        QString pageFolder;
        // An IMG's src may name any local file: pictures kept as files where the user put them.
        bool pictureFiles = false;
    };

    // What a description of the open database may name: its own pictures, written to the
    // database's picture folder; with pictures kept as files, any picture its IMG elements name.
    static Allowed DescriptionFiles();

    // True when the reference (entities decoded) may stay. `pictureSource` for an IMG's src.
    static bool IsAllowed(const QString& reference, const Allowed& allowed, bool pictureSource = false);

    // The sanitizer's rule for pictures: a local file `allowed` names by its absolute path or
    // file URL (with pictureFiles, one that is a picture by its content), and the field
    // placeholders ("PAGEBREAK.tag") the generators replace. Nothing from the web, nothing relative: it would name
    // a file of wherever the page is written.
    static HtmlSanitizer::Policy PicturePolicy(const Allowed& allowed);
    // The rule for the open database's descriptions, their pictures resolved.
    static HtmlSanitizer::Policy DescriptionPolicy() { return PicturePolicy(DescriptionFiles()); }
};
