#include "publishing/PictureFolder.h"

#include "core/OptionDefaults.h"
#include "core/db/AdoConnection.h"
#include "platform/Globals.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace PictureFolder {

QString Name(const AdoConnection& connection)
{
    QString source = connection.DataSource;
    QString name = connection.InitialCatalog;
    if (name.isEmpty() && !source.isEmpty()) {
        // A database file is told by where it is, whatever path named it.
        const QFileInfo file(source);
        source = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
        name = file.completeBaseName();
    }
    if (name.isEmpty())
        name = connection.DSN;
    const QByteArray identity = (QString::number(connection.ProviderType()) + QLatin1Char('\n') + source +
                                 QLatin1Char('\n') + connection.InitialCatalog + QLatin1Char('\n') + connection.DSN)
                                    .toUtf8();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    const QString readable = name.replace(unsafe, QStringLiteral("_")).left(40);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16));
    return (readable.isEmpty() ? QStringLiteral("database") : readable) + QLatin1Char('-') + digest;
}

QString Path()
{
    return QDir(gImagePath).filePath(Name(gConnection()));
}

QStringList ShownPageFolders()
{
    QStringList folders;
    if (!gTempPath.isEmpty())
        folders << gTempPath;
    if (!gImagePath.isEmpty())
        folders << (OptionDefaults::StoreImage() ? Path() : gImagePath);
    return folders;
}

}  // namespace PictureFolder
