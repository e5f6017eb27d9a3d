/*
 * Checks that each caption in FontDialog names its control as buddy and that Alt plus the mnemonic
 * key moves the focus to that control, starting from the OK button.
 */
#include "editor/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_FontDialog : public QObject
{
    Q_OBJECT

private slots:
    void mnemonicFocusesItsControl_data();
    void mnemonicFocusesItsControl();
};

void tst_FontDialog::mnemonicFocusesItsControl_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::newRow("font") << "&Font:" << int(Qt::Key_F) << "cboFamily";
    QTest::newRow("size") << "&Size:" << int(Qt::Key_S) << "cboSize";
    // Its row holds the colour sample and the button together.
    QTest::newRow("colour") << "&Color:" << int(Qt::Key_C) << "cmdColor";
}

// Each caption shows its mnemonic underlined, never the ampersand, and its key reaches the control.
void tst_FontDialog::mnemonicFocusesItsControl()
{
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(QString, control);
    // An empty argument is enough to build the dialog for this check.
    FontDialog dialog({});
    auto* target = dialog.findChild<QWidget*>(control);
    QVERIFY(target);
    QLabel* label = nullptr;
    // The last label whose buddy is the control wins; the test needs only one.
    for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
        if (candidate->buddy() == target)
            label = candidate;
    }
    QVERIFY2(label, "The control has no caption that names it.");
    QCOMPARE(label->text(), caption);

    dialog.show();
    dialog.activateWindow();
    // Key events only reach an active window, so the test waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // Starting on OK shows the focus moved because of the key, not because the control already
    // held it.
    ok->setFocus();
    QTRY_COMPARE(dialog.focusWidget(), ok);
    QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(dialog.focusWidget(), target);
}

QTEST_MAIN(tst_FontDialog)
#include "tst_FontDialog.moc"
