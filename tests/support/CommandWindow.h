#pragma once

#include "MainWindowFixture.h"
#include "TreeFixture.h"

#include "core/services/ProgressBar.h"
#include "mainwindow/frmExplorer.h"

#include <QFile>
#include <QtTest>

// The main window on TreeFixture's stored tree, for the tests of its commands: commands run by
// name, nodes selected by keys written with "~", and every change of the progress strip recorded
// in order ("shown", "hidden", or the new value).
class CommandWindow
{
public:
    bool Open()
    {
        if (!fixture.Prepare())
            return false;
        TreeFixture::Build();
        if (!fixture.Load())
            return false;
        QObject::connect(&gProgressBar(), &ProgressBar::ValueChanged, &m_guard,
                         [this](int value) { strip << QString::number(value); });
        QObject::connect(&gProgressBar(), &ProgressBar::VisibleChanged, &m_guard,
                         [this](bool visible) { strip << (visible ? "shown" : "hidden"); });
        return true;
    }
    void Select(const QString& key)
    {
        QVERIFY2(fixture.Window().Explorer()->NodeByKey(TreeFixture::K(key)), qPrintable(key));
        QVERIFY(fixture.Window().Explorer()->SelectNode(TreeFixture::K(key)));
    }
    void Run(const QString& command) { QVERIFY2(fixture.Window().RunCommand(command), qPrintable(command)); }
    QStringList Messages() const { return fixture.Prompts.Messages(); }
    const ScriptedPrompts::Shown& First() const { return fixture.Prompts.History().constFirst(); }
    const ScriptedPrompts::Shown& Last() const { return fixture.Prompts.History().constLast(); }
    bool Logged(const QString& label) const { return fixture.Environment.BugLog().contains(label); }

    // The file's text; "(missing)" when it cannot be read.
    static QString Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
    }

    MainWindowFixture fixture;
    QStringList strip;

private:
    QObject m_guard;
};
