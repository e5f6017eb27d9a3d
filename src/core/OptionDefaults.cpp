/*
 * Gives each Options key its one default and reads stored values through it, so every reader falls
 * back alike. The stored text is read as a switch in two ways. On needs the number 1, while
 * MultiPages stays on unless the value reads as 0 or "False".
 */
#include "core/OptionDefaults.h"

#include "platform/AppFolders.h"
#include "platform/Settings.h"

#include <QDir>

const QString OptionDefaults::Section = QStringLiteral("Options");

QString OptionDefaults::Default(const QString& key)
{
    // Keys match without regard to case, so "storeimage" gets the same default as "StoreImage".
    const auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("TempPath"))
        return AppFolders::DefaultTempPath();
    if (is("ImagePath"))
        return AppFolders::DefaultImagePath();
    if (is("HelpPath"))
        return QDir(AppFolders::DataFolder()).filePath(QStringLiteral("Help/Koravel_ENG"));
    if (is("StoreImage") || is("SubTestTemplate") || is("ProcedurePageBreak") || is("MultiPages"))
        return QStringLiteral("1");
    if (is("Charset"))
        return QStringLiteral("UTF-8");
    // The naming prefixes of new items default to their own key.
    for (const char* prefix : {"Configuration", "TestPlan", "SubTest", "Procedure"}) {
        if (is(prefix))
            return QString::fromLatin1(prefix);
    }
    // An unknown key defaults to "", which On reads as off.
    return QString();
}

QString OptionDefaults::Get(const QString& key)
{
    return Settings::GetSetting(Section, key, Default(key));
}

bool OptionDefaults::On(const QString& key)
{
    bool isNumber = false;
    // "1", " 1 " and "1.0" read as on. "True", "yes", "", "0" and "2" all read as off.
    const double value = Get(key).trimmed().toDouble(&isNumber);
    return isNumber && value == 1;
}

bool OptionDefaults::MultiPages()
{
    const QString value = Get(QStringLiteral("MultiPages")).trimmed();
    bool isNumber = false;
    // Any number other than 0 means the site: "0" and "0.0" give one document, "2" gives the site.
    // For text, only "False" in any case turns it off, so "", "no" and "True" keep the site.
    const double number = value.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    // "True" and "False" are what a boolean setting written by other means reads; a value that
    // means nothing keeps the default, the site.
    return value.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

QStringList OptionDefaults::Keys()
{
    return {QStringLiteral("TempPath"),
            QStringLiteral("HelpPath"),
            QStringLiteral("ImagePath"),
            QStringLiteral("SubTestTemplate"),
            QStringLiteral("ProcedurePageBreak"),
            QStringLiteral("MultiPages"),
            QStringLiteral("Configuration"),
            QStringLiteral("TestPlan"),
            QStringLiteral("SubTest"),
            QStringLiteral("Procedure"),
            QStringLiteral("Charset"),
            QStringLiteral("StoreImage")};
}
