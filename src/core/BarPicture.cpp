/*
 * Copies the bar picture from the compiled-in core resource into a folder as BMP, through
 * QSaveFile, so a failed write leaves an existing file untouched.
 */
#include "core/BarPicture.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>

static void InitBarResource()
{
    Q_INIT_RESOURCE(core);
}

bool SaveBarPicture(const QString& folder, QString* reason)
{
    InitBarResource();
    const QString path = QDir(folder).filePath(QStringLiteral("Bar.bmp"));
    const QImage bar(QStringLiteral(":/core/Bar.bmp"));
    QSaveFile file(path);
    // Without commit the QSaveFile discards its temporary file.
    if (!bar.isNull() && file.open(QIODevice::WriteOnly) && bar.save(&file, "BMP") && file.commit())
        return true;
    if (reason)
        *reason = QStringLiteral("Path/File access error: ") + path;
    return false;
}
