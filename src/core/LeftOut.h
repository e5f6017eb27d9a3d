#pragma once

#include "platform/HtmlSanitizer.h"

#include <QMap>
#include <QString>

// What the description rule leaves out of a text that a window shows or a save stores, by kind,
// and the words that tell the user so: nothing is taken from a description without a word.
struct LeftOut
{
    // As the sanitizer counts it: an element's tag name, "href", "attribute", "style".
    QMap<QString, int> lost;
    // What is left out itself, as the sanitizer tells one item from another, with how often.
    QMap<QByteArray, int> items;
    // The whole text is shown as text, tags and all.
    bool refused = false;

    static LeftOut Of(const HtmlSanitizer::Result& result);

    bool IsEmpty() const { return lost.isEmpty() && !refused; }
    LeftOut& operator+=(const LeftOut& other);
    // True when every item left out is among those of `told`, as often: nothing new to tell. The
    // counts by kind would not do: a picture swapped for another is one picture still.
    bool Within(const LeftOut& told) const;

    // The kinds and counts of `lost` in the user's words: "2 pictures, 1 script and 1 link address".
    QString Kinds() const;
    // Told when a window opens on the description of `name`; asked before a save stores it
    // without what is left out, to be answered OK (store) or Cancel (store nothing).
    QString OpenNotice(const QString& name) const;
    QString SaveQuestion(const QString& name) const;

private:
    // The paragraphs that apply, each given `name` ("%1") and the kinds ("%2").
    QString Notice(const QString& name, const QString& refusedText, const QString& lostText) const;
};
