#pragma once

#include <QString>
#include <QStringList>

// The references of a page to files on this computer, whatever the element, attribute or style
// rule that makes them: every attribute a browser or the word processor loads (src, srcset,
// href outside links, poster, background, data, ...), CSS url(), image-set() and @import in
// style attributes and STYLE blocks, and frames. A reference not allowed is dropped: the value
// emptied, the CSS value made "none", a frame removed with its content; so a description can bring
// into a page no file but the ones its reader allows. Web addresses (http, https) and embedded
// data stay.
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

    // The page with every reference not allowed dropped; `dropped`, when given, counts them.
    // A page nested too deep to be parsed as a browser would is given back as text.
    static QString Clean(const QString& html, const Allowed& allowed, int* dropped = nullptr);
    // The same for a style sheet's text.
    static QString CleanCss(const QString& css, const Allowed& allowed, int* dropped = nullptr);
};
