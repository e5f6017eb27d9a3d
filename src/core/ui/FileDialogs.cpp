#include "core/ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace {

class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
        const QMimeType type = TypeOf(info);
        QIcon themed = QIcon::fromTheme(type.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(type.genericIconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType type = TypeOf(info);
        // A name of no known pattern is told by its suffix, as Qt tells a type it cannot name.
        if (type.isDefault())
            return info.suffix().isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(info.suffix());
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

    using QFileIconProvider::icon;

private:
    // By the name's patterns only: no stat, no read.
    QMimeType TypeOf(const QFileInfo& info) const
    {
        const QList<QMimeType> types = m_types.mimeTypesForFileName(info.fileName());
        return types.isEmpty() ? m_types.mimeTypeForName(QStringLiteral("application/octet-stream"))
                               : types.constFirst();
    }

    QMimeDatabase m_types;
};

// Kept for the whole run: a dialog's listing thread may still ask it while the dialog goes.
NameOnlyIconProvider& Provider()
{
    static auto* provider = new NameOnlyIconProvider;
    return *provider;
}

class Guard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && dialog->iconProvider() != &Provider())
                dialog->setIconProvider(&Provider());
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace FileDialogs {

namespace {

QString& LastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

std::unique_ptr<QFileDialog> Make(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter)
{
    // Made on the root folder, which is listed at once, and moved to the folder once it types
    // files by name: a dialog made on the folder would list it with Qt's own typing first.
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QDir::rootPath(), filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&Provider());
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    else
        dialog->setDirectory(LastFolder().isEmpty() ? QDir::currentPath() : LastFolder());
    return dialog;
}

void Accepted(const QFileDialog& dialog)
{
    LastFolder() = dialog.directory().absolutePath();
}

void GuardAll(QApplication& application)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    application.installEventFilter(new Guard(&application));
}

}  // namespace FileDialogs
