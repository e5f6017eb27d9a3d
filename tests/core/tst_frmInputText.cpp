/*
 * Tests the one-line input popup two ways: as a bare form that is shown and clicked directly, and
 * through InputText, where setPrompts installs a WidgetPrompts that runs the form in a modal loop.
 * The modal loop blocks the calling test, so WhileShown queues a zero-delay timer beforehand. Once
 * the loop runs, the timer finds the popup, marks it seen and acts on it, ending the loop with a
 * button, Escape or close. Pastes go through the system clipboard and the paste shortcut, so they
 * meet the same length and line filtering a user's paste would.
 */
#include "core/InputText.h"
#include "core/ui/frmInputText.h"
#include "core/ui/WidgetPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// The one-line input popup, driven as the user would, alone and behind InputText.
class tst_frmInputText : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function. Several tests hand setPrompts the address of a
    // local WidgetPrompts, so resetting it to null keeps later code from finding that address once
    // the object is gone.
    void cleanup();

    void newFormHasDesignCaptionAndNothingConfirmed();
    void okOnEmptiedBoxGivesEmptyText();
    void okKeepsTypedText();
    void enterConfirms();
    void cancelCloseBoxAndEscapeLeaveNothingConfirmed_data();
    void cancelCloseBoxAndEscapeLeaveNothingConfirmed();
    void inputTextShowsCaptionDefaultAndMaximum();
    void inputTextTakesWhatTheColumnStores();
    void inputTextGivesEmptyTextOnEmptiedOk();
    void inputTextGivesDefaultOnCancelAndCloseBox_data();
    void inputTextGivesDefaultOnCancelAndCloseBox();
    void maximumLengthHoldsForTypedText();
    void maximumLengthHoldsForPastedText();
    void pastedTextKeepsFirstLineOnly_data();
    void pastedTextKeepsFirstLineOnly();
    void pasteIntoTheMiddleKeepsTheRest();
    void pasteOverSelectionWithMaximumLength();
    void defaultTextKeepsFirstLineOnly();

private:
    // Runs `act` on the popup while the modal loop of `run` is showing it.
    static void WhileShown(const std::function<void(frmInputText*)>& act, bool* seen);
    static void Paste(QLineEdit* edit, const QString& text);
};

void tst_frmInputText::cleanup()
{
    setPrompts(nullptr);
}

// Only queues work, so it must be called before the call that opens the modal popup. If no
// frmInputText is the active modal widget when the timer fires, act is not run and seen stays
// false, which the caller verifies.
void tst_frmInputText::WhileShown(const std::function<void(frmInputText*)>& act, bool* seen)
{
    *seen = false;
    // A zero timeout fires when an event loop next processes events, here the popup's own modal
    // loop. act and seen are captured by value because this function has returned by then.
    QTimer::singleShot(0, qApp, [act, seen] {
        auto* form = qobject_cast<frmInputText*>(QApplication::activeModalWidget());
        if (!form)
            return;
        *seen = true;
        act(form);
    });
}

// The clipboard is read back before the shortcut is sent, so a clipboard that refused the text
// fails here rather than as a wrong box content later.
void tst_frmInputText::Paste(QLineEdit* edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QTest::keySequence(edit, QKeySequence::Paste);
}

// mblnOK false and mstrText empty is the same state the cancel tests expect to survive a dismissed
// popup.
void tst_frmInputText::newFormHasDesignCaptionAndNothingConfirmed()
{
    frmInputText form;
    QCOMPARE(form.windowTitle(), QString("Fill "));
    QCOMPARE(form.txtFilled->objectName(), QString("txtFilled"));
    QCOMPARE(form.cmdOKButton->text(), QString("OK"));
    QCOMPARE(form.cmdCancelButton->text(), QString("Cancel"));
    QVERIFY(!form.mblnOK);
    QVERIFY(form.mstrText.isEmpty());
}

// An emptied box confirmed with OK must count as an answer: mblnOK is set, mstrText is empty, and
// the dialog result is Accepted, unlike a cancel.
void tst_frmInputText::okOnEmptiedBoxGivesEmptyText()
{
    frmInputText form;
    form.txtFilled->setText("Default name");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.txtFilled->selectAll();
    QTest::keyClick(form.txtFilled, Qt::Key_Backspace);
    QCOMPARE(form.txtFilled->text(), QString());
    QTest::mouseClick(form.cmdOKButton, Qt::LeftButton);
    QVERIFY(form.mblnOK);
    QCOMPARE(form.mstrText, QString(""));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void tst_frmInputText::okKeepsTypedText()
{
    frmInputText form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.txtFilled, "Bench 4");
    QTest::mouseClick(form.cmdOKButton, Qt::LeftButton);
    QVERIFY(form.mblnOK);
    QCOMPARE(form.mstrText, QString("Bench 4"));
}

// Return in the line edit confirms just as the OK button does, with the typed text kept.
void tst_frmInputText::enterConfirms()
{
    frmInputText form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.txtFilled, "typed");
    QTest::keyClick(form.txtFilled, Qt::Key_Return);
    QVERIFY(form.mblnOK);
    QCOMPARE(form.mstrText, QString("typed"));
}

// These three rows are reused by inputTextGivesDefaultOnCancelAndCloseBox_data.
void tst_frmInputText::cancelCloseBoxAndEscapeLeaveNothingConfirmed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape") << "escape";
}

// The box is edited before dismissal, so an empty mstrText afterwards shows the form does not keep
// box text unless the user confirms.
void tst_frmInputText::cancelCloseBoxAndEscapeLeaveNothingConfirmed()
{
    QFETCH(QString, how);
    frmInputText form;
    form.txtFilled->setText("Default");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.txtFilled, " changed");
    // close() returns true only when the close event was accepted, so the close row also checks
    // that the form lets itself be closed.
    if (how == "cancel")
        QTest::mouseClick(form.cmdCancelButton, Qt::LeftButton);
    else if (how == "close")
        QVERIFY(form.close());
    else
        QTest::keyClick(form.txtFilled, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.mblnOK);
    QVERIFY(form.mstrText.isEmpty());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

// InputText takes caption, default text and maximum length. Here "Plan" plus End and "-2" gives
// "Plan-2", and the popup shows the caption and limit that were passed.
void tst_frmInputText::inputTextShowsCaptionDefaultAndMaximum()
{
    WidgetPrompts widgets;
    setPrompts(&widgets);
    QString caption, text;
    int maxLength = 0;
    bool seen = false;
    WhileShown(
        [&](frmInputText* form) {
            caption = form->windowTitle();
            text = form->txtFilled->text();
            maxLength = form->txtFilled->maxLength();
            QTest::keyClick(form->txtFilled, Qt::Key_End);
            QTest::keyClicks(form->txtFilled, "-2");
            QTest::mouseClick(form->cmdOKButton, Qt::LeftButton);
        },
        &seen);
    QCOMPARE(InputText("New name", "Plan", 20), QString("Plan-2"));
    QVERIFY(seen);
    QCOMPARE(caption, QString("New name"));
    QCOMPARE(text, QString("Plan"));
    QCOMPARE(maxLength, 20);
}

// A text longer than the column is cut in the box, where it shows: a paste too, an emoji the limit
// would cut in two left out whole.
void tst_frmInputText::inputTextTakesWhatTheColumnStores()
{
    WidgetPrompts widgets;
    setPrompts(&widgets);
    QString shownFirst;
    QString shownPasted;
    bool seen = false;
    WhileShown(
        [&](frmInputText* form) {
            shownFirst = form->txtFilled->text();
            // With a limit of 10, the nine 'p' characters use nine places. The emoji needs two
            // UTF-16 units and only one is left, so it and everything after it are dropped,
            // leaving nine 'p'.
            QGuiApplication::clipboard()->setText(QString(9, QChar('p')) + QString::fromUtf8("\U0001F600") +
                                                  "<b>&</b>");
            form->txtFilled->selectAll();
            // The line edit's paste slot is called directly here, not the shortcut, and the limit
            // still holds.
            form->txtFilled->paste();
            shownPasted = form->txtFilled->text();
            QTest::mouseClick(form->cmdOKButton, Qt::LeftButton);
        },
        &seen);
    const QString answer = InputText("Fill Configuration first equipment", QString(60, QChar('e')), 10);
    QVERIFY(seen);
    // The 60-character default is cut to the limit of 10 as soon as it is shown.
    QCOMPARE(shownFirst, QString(10, QChar('e')));
    QCOMPARE(shownPasted, QString(9, QChar('p')));
    QCOMPARE(answer, shownPasted);
}

void tst_frmInputText::inputTextGivesEmptyTextOnEmptiedOk()
{
    WidgetPrompts widgets;
    setPrompts(&widgets);
    bool seen = false;
    WhileShown(
        [](frmInputText* form) {
            form->txtFilled->selectAll();
            QTest::keyClick(form->txtFilled, Qt::Key_Delete);
            QTest::mouseClick(form->cmdOKButton, Qt::LeftButton);
        },
        &seen);
    const QString answer = InputText("Name", "Default", 10);
    QVERIFY(seen);
    QCOMPARE(answer, QString(""));

    // The same through the Prompts interface: an answer, not a cancel.
    WhileShown(
        [](frmInputText* form) {
            form->txtFilled->clear();
            QTest::mouseClick(form->cmdOKButton, Qt::LeftButton);
        },
        &seen);
    // The Prompts interface returns an optional, so an emptied OK must give a present but empty
    // value rather than no value.
    const std::optional<QString> direct = widgets.InputText("Name", "ignored prompt", "Default", 10);
    QVERIFY(seen);
    QVERIFY(direct.has_value());
    QCOMPARE(*direct, QString(""));
}

void tst_frmInputText::inputTextGivesDefaultOnCancelAndCloseBox_data()
{
    cancelCloseBoxAndEscapeLeaveNothingConfirmed_data();
}

// The free InputText maps every dismissal to the default text, ignoring what was typed. The
// Prompts interface instead reports a close as no value.
void tst_frmInputText::inputTextGivesDefaultOnCancelAndCloseBox()
{
    QFETCH(QString, how);
    WidgetPrompts widgets;
    setPrompts(&widgets);
    bool seen = false;
    WhileShown(
        [how](frmInputText* form) {
            QTest::keyClicks(form->txtFilled, " typed");
            if (how == "cancel")
                QTest::mouseClick(form->cmdCancelButton, Qt::LeftButton);
            else if (how == "close")
                form->close();
            else
                QTest::keyClick(form->txtFilled, Qt::Key_Escape);
        },
        &seen);
    QCOMPARE(InputText("Name", "Default", 30), QString("Default"));
    QVERIFY(seen);

    // WhileShown resets seen itself, so reusing the flag here cannot pass on the earlier run.
    WhileShown([](frmInputText* form) { form->close(); }, &seen);
    QVERIFY(!widgets.InputText("Name", QString(), "Default", 30).has_value());
    QVERIFY(seen);
}

// With a limit of 5, typing eight characters keeps "abcde". The remaining key presses are dropped,
// not cut into earlier text.
void tst_frmInputText::maximumLengthHoldsForTypedText()
{
    frmInputText form;
    form.txtFilled->setMaxLength(5);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.txtFilled, "abcdefgh");
    QCOMPARE(form.txtFilled->text(), QString("abcde"));
    QTest::mouseClick(form.cmdOKButton, Qt::LeftButton);
    QCOMPARE(form.mstrText, QString("abcde"));
}

// "ab" leaves four places, so the ten-character paste adds only "cdef". Once the box is full, a
// second paste adds nothing.
void tst_frmInputText::maximumLengthHoldsForPastedText()
{
    frmInputText form;
    form.txtFilled->setMaxLength(6);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.txtFilled, "ab");
    Paste(form.txtFilled, "cdefghijkl");
    QCOMPARE(form.txtFilled->text(), QString("abcdef"));
    Paste(form.txtFilled, "more");
    QCOMPARE(form.txtFilled->text(), QString("abcdef"));
}

void tst_frmInputText::pastedTextKeepsFirstLineOnly_data()
{
    // Each row lists a line break the paste must stop at: LF, CRLF, CR, and the Unicode line and
    // paragraph separators. A leading break keeps an empty first line.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("newline") << "first line\nsecond line"
                             << "first line";
    QTest::newRow("crlf") << "first\r\nsecond\r\n"
                          << "first";
    QTest::newRow("cr") << "first\rsecond"
                        << "first";
    QTest::newRow("trailing newline") << "only line\n"
                                      << "only line";
    QTest::newRow("leading newline") << "\nsecond"
                                     << "";
    QTest::newRow("paragraph separator") << QString("one") + QChar(QChar::ParagraphSeparator) + "two"
                                         << "one";
    QTest::newRow("line separator") << QString("one") + QChar(QChar::LineSeparator) + "two"
                                    << "one";
    QTest::newRow("single line") << "one line"
                                 << "one line";
}

// Typing "!" after the paste checks that the cursor ends after the kept text and that the box
// still takes input, and OK confirms the combined text.
void tst_frmInputText::pastedTextKeepsFirstLineOnly()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    frmInputText form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Paste(form.txtFilled, pasted);
    QCOMPARE(form.txtFilled->text(), kept);
    QTest::keyClicks(form.txtFilled, "!");
    QCOMPARE(form.txtFilled->text(), kept + "!");
    QTest::mouseClick(form.cmdOKButton, Qt::LeftButton);
    QCOMPARE(form.mstrText, kept + "!");
}

// The cursor sits between 'x' and 'y'. Only "ab" from the first line is inserted, giving "xaby"
// with the cursor after the insert, at position 3.
void tst_frmInputText::pasteIntoTheMiddleKeepsTheRest()
{
    frmInputText form;
    form.txtFilled->setText("xy");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.txtFilled->setCursorPosition(1);
    Paste(form.txtFilled, "ab\r\ncd");
    QCOMPARE(form.txtFilled->text(), QString("xaby"));
    QCOMPARE(form.txtFilled->cursorPosition(), 3);
}

// "hello" has 5 of 6 places used. Selecting three characters frees three, so the first line
// "ABCDEF" is cut to four characters.
void tst_frmInputText::pasteOverSelectionWithMaximumLength()
{
    frmInputText form;
    form.txtFilled->setMaxLength(6);
    form.txtFilled->setText("hello");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.txtFilled->setSelection(1, 3);  // "ell"
    Paste(form.txtFilled, "ABCDEF\nGH");
    // Three characters replaced, so four fit: "ABCD" of the first line.
    QCOMPARE(form.txtFilled->text(), QString("hABCDo"));
    form.txtFilled->setSelection(1, 4);  // "ABCD"
    // The four-character selection is replaced by "X", the first line of the paste, so the text
    // shrinks to "hXo".
    Paste(form.txtFilled, "X\nYZ");
    QCOMPARE(form.txtFilled->text(), QString("hXo"));
}

// Text set from code before the form is shown is filtered too, keeping only its first line.
void tst_frmInputText::defaultTextKeepsFirstLineOnly()
{
    frmInputText form;
    form.txtFilled->setText("line one\nline two");
    QCOMPARE(form.txtFilled->text(), QString("line one"));
}

// Creates the application object that the widgets and clipboard need, then runs each private slot
// as a test. The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_frmInputText)
#include "tst_frmInputText.moc"
