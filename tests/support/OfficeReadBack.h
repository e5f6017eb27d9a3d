#pragma once

// Documents as the office reads them back: what a reader of a Word or RTF document is shown.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace ReaderTexts {

// The documents as the office reads them back, as text, in one run of the office with the
// profile folder `profile`, by their paths. Documents of one base name would be read into one
// file: give them names of their own.
inline QHash<QString, QString> OfficeText(const QStringList& documents, const QString& profile)
{
    QTemporaryDir out;
    QProcess office;
    office.start(
        QStringLiteral("soffice"),
        QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                    QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out.path()} +
            documents);
    if (!office.waitForFinished(180000))
        office.kill();
    QHash<QString, QString> texts;
    for (const QString& document : documents) {
        QFile text(out.filePath(QFileInfo(document).completeBaseName() + QStringLiteral(".txt")));
        if (text.open(QIODevice::ReadOnly))
            texts.insert(document, QString::fromUtf8(text.readAll()).remove(QChar(0xFEFF)));
    }
    return texts;
}

}  // namespace ReaderTexts
