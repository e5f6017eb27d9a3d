#include "core/ui/WidgetPrompts.h"
#include "platform/Hourglass.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// The message box behind Prompts: what it shows and what each button answers.
class tst_WidgetPrompts : public QObject
{
    Q_OBJECT

private slots:
    void messageShowsTextAndAnswers_data();
    void messageShowsTextAndAnswers();
    void escapeAndCloseBox_data();
    void escapeAndCloseBox();
    void messageShowsNormalPointer();
    void longRunFitsAndCopiesWhole_data();
    void longRunFitsAndCopiesWhole();
};

void tst_WidgetPrompts::messageShowsTextAndAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("answer");
    using B = Prompts::Buttons;
    using A = Prompts::Answer;
    QTest::newRow("ok") << int(B::Ok) << int(QMessageBox::Ok) << int(A::Ok);
    QTest::newRow("cancel") << int(B::OkCancel) << int(QMessageBox::Cancel) << int(A::Cancel);
    QTest::newRow("yes") << int(B::YesNo) << int(QMessageBox::Yes) << int(A::Yes);
    QTest::newRow("no") << int(B::YesNoCancel) << int(QMessageBox::No) << int(A::No);
}

void tst_WidgetPrompts::messageShowsTextAndAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    QFETCH(int, answer);
    // A name the user typed, with markup in it.
    const QString text = "Delete <b>Plan</b> & <i>all</i>?";
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QString title;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        format = box->textFormat();
        shown = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::StandardButton(pressed))->click();
    });
    WidgetPrompts prompts;
    QCOMPARE(int(prompts.Message(text, QString(), Prompts::Icon::Critical, Prompts::Buttons(buttons))), answer);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
    QCOMPARE(title, Prompts::ProgramTitle());
}

void tst_WidgetPrompts::escapeAndCloseBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("escape");  // else the close box
    QTest::addColumn<int>("answer");   // -1: the box stays until a button is pressed
    using B = Prompts::Buttons;
    using A = Prompts::Answer;
    QTest::newRow("yes/no, escape") << int(B::YesNo) << true << -1;
    QTest::newRow("yes/no, close box") << int(B::YesNo) << false << -1;
    QTest::newRow("yes/no/cancel, escape") << int(B::YesNoCancel) << true << int(A::Cancel);
    QTest::newRow("ok/cancel, close box") << int(B::OkCancel) << false << int(A::Cancel);
    QTest::newRow("ok, escape") << int(B::Ok) << true << int(A::Ok);
}

// Escape and the close box answer Cancel where the box offers it, and a lone Ok; a Yes/No box,
// whose No may throw work away, waits for one of its buttons.
void tst_WidgetPrompts::escapeAndCloseBox()
{
    QFETCH(int, buttons);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    bool stayed = false;
    bool closeButton = true;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        QCoreApplication::processEvents();
        stayed = box->isVisible();
        if (stayed)
            box->button(QMessageBox::Yes)->click();
    });
    WidgetPrompts prompts;
    const Prompts::Answer given = prompts.Message("Save?", QString(), Prompts::Icon::None, Prompts::Buttons(buttons));
    QCOMPARE(stayed, answer < 0);
    QCOMPARE(closeButton, answer >= 0);
    QCOMPARE(int(given), answer < 0 ? int(Prompts::Answer::Yes) : answer);
}

// A message shown while work holds the hourglass shows the normal pointer, and the hourglass is
// back once it is answered.
void tst_WidgetPrompts::messageShowsNormalPointer()
{
    Hourglass::Set();
    Qt::CursorShape during = Qt::WaitCursor;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        during = QGuiApplication::overrideCursor()->shape();
        box->button(QMessageBox::Ok)->click();
    });
    WidgetPrompts prompts;
    prompts.Information("Working.");
    QCOMPARE(during, Qt::ArrowCursor);
    QVERIFY(Hourglass::IsSet());
    Hourglass::Reset();
}

void tst_WidgetPrompts::longRunFitsAndCopiesWhole_data()
{
    QTest::addColumn<QString>("text");
    const QString folder = "/home/tester/" + QString("very_long_folder_name_").repeated(12) + "/plan.db";
    QTest::newRow("path") << "The connection to database failed.\n\nCould not find file '" + folder + "'.";
    QTest::newRow("no separator") << "Name: " + QString("x").repeated(400);
    // Characters of two code units and combining marks stay whole where the run is broken.
    QTest::newRow("emoji and marks") << QString::fromUtf8("\U0001F600e\u0301").repeated(150);
}

// A run without spaces wider than the box is wrapped, not cut at the box's edge; what is copied
// from it is the text as it was given.
void tst_WidgetPrompts::longRunFitsAndCopiesWhole()
{
    QFETCH(QString, text);
    int longest = 0;
    int room = 0;
    QString copied;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        QVERIFY(label);
        room = label->width();
        longest = label->fontMetrics().boundingRect(label->rect(), Qt::TextWordWrap, label->text()).width();
        // The text selected with the mouse and copied.
        QGuiApplication::clipboard()->clear();
        label->setSelection(0, int(label->text().size()));
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        box->button(QMessageBox::Ok)->click();
    });
    WidgetPrompts prompts;
    prompts.Information(text);
    QVERIFY2(longest <= room, qPrintable(QString("%1 > %2").arg(longest).arg(room)));
    QVERIFY2(copied.contains(text), qPrintable(copied));
}

QTEST_MAIN(tst_WidgetPrompts)
#include "tst_WidgetPrompts.moc"
