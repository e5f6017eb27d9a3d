#pragma once

#include "platform/HtmlSanitizer.h"

#include <QString>
#include <QStringList>

#include <functional>

// Which files of this computer a description may name: its own pictures, and with pictures kept
// as files, the pictures where the user keeps them.
class LocalReferences
{
public:
    struct Allowed
    {
        // Absolute folders whose files may be named, by path or file URL.
        QStringList folders;
        // When set, a file of `folders` is named only when it answers true: in a shared database,
        // the described item's own pictures and no other's.
        std::function<bool(const QString& file)> owns;
        // A picture address may name any local file: pictures kept as files where the user put them.
        bool pictureFiles = false;
        // A picture file absent here is kept: it may be on another user's share that this computer
        // has not mounted, and the text that names it is theirs too. For the window and its save;
        // an output leaves it out, as it has nothing to show.
        bool absentKept = false;
    };

    // What a description of the open database may name: pictures written to the database's
    // picture folder; with pictures kept as files, any picture.
    static Allowed DescriptionFiles();
    // `files` with the database's pictures narrowed to those of one item (IMAGEFILE's ID_ITEM and
    // ITEM), where pictures are stored in the database.
    static Allowed OwnedBy(Allowed files, const QString& idItem, int kind);

    // The sanitizer's rule for pictures, an IMG's or a style's alike: a local file `allowed`
    // names by its absolute path or file URL that is a picture by its content, and the field
    // placeholders ("PAGEBREAK.tag") the generators replace. Nothing from the web, nothing
    // relative: it would name a file of wherever the page is written.
    static HtmlSanitizer::Policy PicturePolicy(const Allowed& allowed);
    // The rule for an item's description in the open database, its pictures resolved.
    static HtmlSanitizer::Policy DescriptionPolicy(const QString& idItem, int kind)
    {
        return PicturePolicy(OwnedBy(DescriptionFiles(), idItem, kind));
    }
    // An item's description as its window shows it and its save stores it, its pictures resolved.
    static HtmlSanitizer::Result SanitizedDescription(const QString& html, const QString& idItem, int kind)
    {
        Allowed files = DescriptionFiles();
        files.absentKept = true;
        HtmlSanitizer::Policy policy = PicturePolicy(OwnedBy(files, idItem, kind));
        policy.keepNesting = true;
        return HtmlSanitizer::Fragment(html, policy);
    }
};
