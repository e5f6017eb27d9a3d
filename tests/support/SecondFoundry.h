#pragma once

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

// Gives an installed family a second foundry, as on machines where several foundries provide one
// family (Qt then lists "Nimbus Mono PS [urw]" and "Nimbus Mono PS [UKWN]"): registers with the
// application a copy of an installed TrueType font whose vendor is made "Kvl0". Returns the family,
// or an empty string where no font could be copied so.
inline QString AddSecondFoundry()
{
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        QDirIterator found(folder, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files << found.next();
    }
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray font = file.readAll();
        if (font.size() < 12 || qFromBigEndian<quint32>(font.constData()) != 0x00010000)
            continue;
        const int tables = qFromBigEndian<quint16>(font.constData() + 4);
        for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
            const char* record = font.constData() + 12 + 16 * i;
            const quint32 offset = qFromBigEndian<quint32>(record + 8);
            const quint32 length = qFromBigEndian<quint32>(record + 12);
            // The OS/2 table's achVendID, at 58, is the foundry fontconfig reports.
            if (QByteArray(record, 4) != "OS/2" || length < 62 || offset + length > quint32(font.size()))
                continue;
            font.replace(qsizetype(offset) + 58, 4, "Kvl0");
            const QStringList families =
                QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(font));
            if (!families.isEmpty() && QFontDatabase::families().contains(families.first() + QStringLiteral(" [Kvl0]")))
                return families.first();
            break;
        }
    }
    return {};
}
