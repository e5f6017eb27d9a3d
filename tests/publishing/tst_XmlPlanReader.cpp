/*
 * Tests the exchange-file reader by running a good plan, and many edited copies of it, through
 * both the file path and the in-memory entry points, and checks what comes back: the values read,
 * the reasons for a refusal, and the warnings. The good plan is a seed in the fuzz corpus. The
 * helpers in the anonymous namespace edit it by plain text replacement and compute the expected
 * "element at line N" strings from where the edited text lands. Dump flattens a plan into rows, so
 * that two plans can be compared whole. The parsing helpers (Unwrap/Wrap, ParseDecimal,
 * ParseWhole, ParseDate) are also tested one by one. Some tests change the global size limit and
 * the default locale, so cleanup puts both back after each test.
 */
#include "platform/CssSanitizer.h"
#include "publishing/XmlPlanReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// KORAVEL_FUZZ_DIR is joined to "/" by literal pasting, so the macro must expand to a string
// literal; `sub` is appended at run time.
QString FuzzDir(const QString& sub)
{
    return QStringLiteral(KORAVEL_FUZZ_DIR "/") + sub;
}

QByteArray Seed(const QString& name)
{
    // A missing seed stops the whole run with qFatal rather than failing one test, because every
    // later expectation is built from the seeds.
    QFile file(FuzzDir(QStringLiteral("corpus/")) + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing seed %s", qPrintable(name));
    return file.readAll();
}

// Reads the seed again on every call; many tests call this several times and compare the results,
// so each call must give the same bytes.
QByteArray Good()
{
    return Seed(QStringLiteral("good-plan.xml"));
}

// The good plan with the first `from` replaced by `to`.
QByteArray Changed(const QByteArray& from, const QByteArray& to, QByteArray document = Good())
{
    // Only the first occurrence is replaced. An absent `from` aborts the run, so a seed edit that
    // drops the searched text cannot make a test pass unnoticed. `document` is a copy, which is
    // what lets calls nest, as in Changed(a, b, Changed(c, d)).
    const qsizetype at = document.indexOf(from);
    if (at < 0)
        qFatal("%s not in the document", from.constData());
    return document.replace(at, from.size(), to);
}

// The line of the first `text` in the document, for the expected reasons.
int LineOf(const QByteArray& document, const QByteArray& text)
{
    const qsizetype at = document.indexOf(text);
    if (at < 0)
        qFatal("%s not in the document", text.constData());
    // Counts the newlines before the match and adds one, giving a 1-based line: text that starts
    // the third line has two newlines before it, so the result is 3.
    return int(document.left(at).count('\n')) + 1;
}

// "element at line N", N the line of `text` plus `offset`.
QString At(const QByteArray& document, const QByteArray& text, const QString& element, int offset = 0)
{
    // With offset -1 the line is the one above `text`; the tests use this for a procedure or
    // sub-test, whose start tag sits one line above its `<id>`.
    return QStringLiteral("%1 at line %2").arg(element).arg(LineOf(document, text) + offset);
}

// The good plan with the first `block` (a whole element) moved to just after the first `after`.
QByteArray Moved(const QByteArray& block, const QByteArray& after)
{
    // The block is cut first and `after` is then searched in the shortened document, so `after`
    // may lie inside the region the block used to occupy.
    QByteArray document = Changed(block, "");
    const qsizetype at = document.indexOf(after);
    return document.insert(at + after.size(), block);
}

// The good plan with a style sheet of `length` characters: rules, blanks to make up the length.
QByteArray WithStyleSheet(qsizetype length)
{
    // The rule is 16 ASCII bytes, so bytes and characters agree. For a length of 40, two rules
    // give 32 and 8 blanks make up the rest.
    const QByteArray rule = "P { margin: 0 }\n";
    QByteArray sheet = rule.repeated(length / rule.size());
    sheet += QByteArray(length - sheet.size(), ' ');
    // The searched text must match the seed's CSS element exactly, or Changed aborts.
    return Changed("<CSS>BODY { font-family: Arial; } /* a &lt; b */</CSS>", "<CSS>" + sheet + "</CSS>");
}

QString Opt(const std::optional<QString>& value)
{
    // The brackets make an empty value ("[]") differ from an absent one ("-").
    return value ? QLatin1Char('[') + *value + QLatin1Char(']') : QStringLiteral("-");
}

template <class T>
QString OptNumber(const std::optional<T>& value)
{
    // Shows an absent number as "-", so a missing number cannot compare equal to 0.
    return value ? QString::number(*value) : QStringLiteral("-");
}

void DumpSubTest(const XmlPlan::SubTest& subTest, int level, QStringList& out)
{
    // Two blanks per nesting level. A sub-test's own rows come before its children's, and children
    // before its procedures, so the row order does not depend on the element order in the file.
    const QString indent(level * 2, QLatin1Char(' '));
    out << indent + QStringLiteral("subtest %1 %2 order %3 desc %4")
                        .arg(Opt(subTest.name), Opt(subTest.title))
                        .arg(subTest.order)
                        .arg(Opt(subTest.description));
    for (const XmlPlan::SubTest& child : subTest.children)
        DumpSubTest(child, level + 1, out);
    for (const XmlPlan::Procedure& p : subTest.procedures) {
        out << indent + QStringLiteral(
                            "  procedure %1 %2 workload %3 order %4 desc %5 status %6 comment %7 "
                            "iteration %8 played %9 expected %10")
                            .arg(Opt(p.name), Opt(p.title), OptNumber(p.workload))
                            .arg(p.order)
                            .arg(Opt(p.description), OptNumber(p.status), Opt(p.comment), OptNumber(p.iteration))
                            .arg(p.firstPlayed ? p.firstPlayed->toString(Qt::ISODate) + QLatin1Char('.')
                                               : QStringLiteral("-"))
                            .arg(Opt(p.expectedResult));
    }
}

// Everything the reader gives but the lines, one row per item, to compare plans whole.
QStringList Dump(const XmlPlan::Plan& plan)
{
    // No line numbers are written, so documents that differ only in layout or element order give
    // equal dumps.
    QStringList out;
    const XmlPlan::Configuration& c = plan.configuration;
    out << QStringLiteral("plan %1 %2 css %3 desc %4")
               .arg(Opt(plan.name), Opt(plan.title), Opt(plan.css), Opt(plan.description));
    out << QStringLiteral("configuration %1 %2 %3 %4 %5 %6")
               .arg(c.id, Opt(c.name), Opt(c.title), Opt(c.equipment1), Opt(c.equipment2), Opt(c.equipment3));
    for (const XmlPlan::History& h : plan.history) {
        out << QStringLiteral("history %1 %2 %3 %4 %5 %6 %7")
                   .arg(h.advancement)
                   .arg(h.workload)
                   .arg(h.date.toString(Qt::ISODate))
                   .arg(h.passed)
                   .arg(h.failed)
                   .arg(h.warning)
                   .arg(h.canceled);
    }
    for (const XmlPlan::SubTest& subTest : plan.subTests)
        DumpSubTest(subTest, 0, out);
    // Warnings come last, so a plan that gained a warning no longer equals one that did not.
    return out + plan.warnings;
}

XmlPlan::Plan MustRead(const QByteArray& document)
{
    QString error;
    // Any refusal aborts the run with the reader's reason; this is used only where the document is
    // expected to be accepted.
    const std::optional<XmlPlan::Plan> plan = XmlPlanReader::ReadData(document, &error);
    if (!plan)
        qFatal("refused: %s", qPrintable(error));
    return *plan;
}

}  // namespace

// The exchange-file reader: every value of a good file, the hostile and broken files it refuses
// with a reason, and the oddities it accepts.
class tst_XmlPlanReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this after every test function. It resets the size limit that refused() sets per row
    // and the default locale that decimals() and localeDateInFile() change, so no later test
    // inherits them.
    void cleanup()
    {
        XmlPlanReader::SetSizeLimit(XmlPlanReader::kDefaultSizeLimit);
        QLocale::setDefault(QLocale::c());
    }

    void goodFileReadFully()
    {
        // The file is written to disk so that the path-based Read, not only ReadData, is
        // exercised.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Good());
        file.close();

        QString error;
        const std::optional<XmlPlan::Plan> read = XmlPlanReader::Read(path, &error);
        QVERIFY2(read, qPrintable(error));
        const XmlPlan::Plan& plan = *read;
        QCOMPARE(plan.name, QStringLiteral("TP7"));
        QCOMPARE(plan.title, QStringLiteral("Release 2.1 acceptance"));
        // The seed escapes the less-than sign as an entity; the reader hands back the decoded
        // text.
        QCOMPARE(plan.css, QStringLiteral("BODY { font-family: Arial; } /* a < b */"));
        QCOMPARE(plan.description,
                 QStringLiteral("<p class=\"x\">Scope &amp; aims: a < b, 'quoted', ]]> inside, café ✓</p>"));

        const XmlPlan::Configuration& c = plan.configuration;
        // The configuration id comes back as text, trimmed, even though it must be a whole number
        // (see the "configuration id not a number" row).
        QCOMPARE(c.id, QStringLiteral("3"));
        QCOMPARE(c.title, QStringLiteral("Lab bench"));
        QCOMPARE(c.name, QStringLiteral("Eqpt3"));
        QCOMPARE(c.equipment1, QStringLiteral("PC x86-64"));
        QCOMPARE(c.equipment2, QStringLiteral("Debian 12"));
        QCOMPARE(c.equipment3, QStringLiteral("Imprimante réseau"));

        QCOMPARE(plan.history.size(), 2);
        const XmlPlan::History& h = plan.history[1];
        QCOMPARE(h.advancement, 75.5);
        QCOMPARE(h.workload, 4.0);
        QCOMPARE(h.date, QDate(2024, 3, 5));
        QCOMPARE(h.passed, 5.0);
        QCOMPARE(h.failed, 0.0);
        QCOMPARE(h.warning, 1.0);
        QCOMPARE(h.canceled, 0.0);
        QCOMPARE(plan.history[0].date, QDate(2024, 3, 4));
        QCOMPARE(plan.history[0].canceled, 2.0);

        QCOMPARE(plan.subTests.size(), 2);
        const XmlPlan::SubTest& install = plan.subTests[0];
        QCOMPARE(install.name, QStringLiteral("ST11"));
        QCOMPARE(install.title, QStringLiteral("Installation"));
        QCOMPARE(install.order, 1);
        QCOMPARE(install.description, QStringLiteral("<p>Install it</p>"));
        // A sub-test's line is that of its start tag.
        QCOMPARE(install.line, LineOf(Good(), "<subtest1>"));
        QCOMPARE(install.children.size(), 1);
        QCOMPARE(install.procedures.size(), 2);
        QCOMPARE(plan.subTests[1].title, QStringLiteral("Removal"));
        QCOMPARE(plan.subTests[1].order, 2);

        const XmlPlan::SubTest& upgrade = install.children[0];
        QCOMPARE(upgrade.name, QStringLiteral("ST12"));
        QCOMPARE(upgrade.order, 2);
        // The description is present but holds a null string: an empty element gives a set value,
        // while a missing element leaves it unset and adds a warning (see warnings()).
        QCOMPARE(upgrade.description, QString());
        QVERIFY(upgrade.description->isNull());
        QCOMPARE(upgrade.procedures.size(), 1);
        const XmlPlan::Procedure& deep = upgrade.procedures[0];
        QCOMPARE(deep.title, QStringLiteral("Upgrade from 2.0"));
        // The workload is a float, so the expected values are float literals.
        QCOMPARE(deep.workload, 0.5f);
        QCOMPARE(deep.status, 3);
        QCOMPARE(deep.expectedResult, QStringLiteral("<p>Data kept</p>"));

        const XmlPlan::Procedure& played = install.procedures[0];
        QCOMPARE(played.name, QStringLiteral("PR20"));
        QCOMPARE(played.title, QStringLiteral("Fresh install"));
        QCOMPARE(played.workload, 1.25f);
        QCOMPARE(played.order, 1);
        QCOMPARE(played.description, QStringLiteral("<p>Install on a clean disk</p>"));
        QCOMPARE(played.status, 0);
        QCOMPARE(played.comment, QStringLiteral("OK"));
        QCOMPARE(played.iteration, 3);
        QCOMPARE(played.firstPlayed, QDate(2024, 3, 5));
        QCOMPARE(played.expectedResult, QStringLiteral("<p>Starts</p>"));
        // The procedure's start tag is the line above its `<id>`.
        QCOMPARE(played.line, LineOf(Good(), "<id>20</id>") - 1);

        const XmlPlan::Procedure& never = install.procedures[1];
        QCOMPARE(never.order, 3);
        QCOMPARE(never.status, 1);
        QCOMPARE(never.iteration, 0);
        QCOMPARE(never.comment, QString());
        QCOMPARE(never.description, QString());
        // The element is there but holds no date, so the optional is set to a null QDate rather
        // than left unset.
        QVERIFY(never.firstPlayed.has_value());
        QVERIFY(never.firstPlayed->isNull());
        QVERIFY(plan.warnings.isEmpty());
    }

    // Every refused file names what is wrong, where: the element and its line.
    void refused_data()
    {
        // A null array means no file is written, which is different from "" (the "empty" row),
        // which writes an empty file.
        QTest::addColumn<QByteArray>("document");  // null: no file at all
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("reason");

        // Most rows keep the default limit; only the size rows pass their own.
        const qint64 limit = XmlPlanReader::kDefaultSizeLimit;
        const QByteArray good = Good();
        auto row = [&](const char* name, const QByteArray& document, const QString& reason) {
            QTest::newRow(name) << document << limit << reason;
        };
        // The expected line is that of the replacement text in the changed document, which differs
        // from the original when `to` adds or removes lines.
        auto changed = [&](const char* name, const QByteArray& from, const QByteArray& to, const QString& element) {
            const QByteArray document = Changed(from, to);
            row(name, document, At(document, to, element));
        };

        QTest::newRow("missing file") << QByteArray() << limit << "no such file";
        // A limit one byte below the file size refuses the file before it is parsed.
        QTest::newRow("over the size limit") << good << qint64(good.size() - 1) << "larger than";
        const int lastLine = int(good.count('\n')) + 1;
        // The limit equals the new size exactly (the file plus two bytes), so the file is read and
        // then fails as malformed on the line the appended newline opens. A file at the limit is
        // therefore not refused for its size.
        QTest::newRow("size limit reached, not passed")
            << good + "\n<" << qint64(good.size() + 2) << QStringLiteral("at line %1, column").arg(lastLine + 1);

        const QByteArray laughs = Seed(QStringLiteral("billion-laughs.xml"));
        // A document type with an internal subset is refused outright, and the reason points at
        // the line of its closing "]>".
        row("billion laughs", laughs, At(laughs, "]>", QStringLiteral("DOCTYPE")));
        const QByteArray external = Seed(QStringLiteral("external-entity.xml"));
        row("external entity", external, At(external, "]>", QStringLiteral("DOCTYPE")));
        // Even a document type without a subset is refused.
        row("empty document type", "<!DOCTYPE testplan>\n<testplan/>", "DOCTYPE at line 1");
        row("nesting 33 deep", Seed(QStringLiteral("nested-33.xml")), "d33 at line 33: elements nested deeper than 32");
        const QByteArray longName = QByteArray(1000, 'e');
        // QByteArray::replace changes every "d33>", both the start and end tags. The reason shows
        // the first 40 characters of the 1000-character name followed by "...".
        row("long element name shown short", Seed(QStringLiteral("nested-33.xml")).replace("d33>", longName + ">"),
            QString::fromLatin1(longName.left(40)) + "... at line 33");
        const QByteArray levels = Seed(QStringLiteral("subtests-11-levels.xml"));
        // Sub-test levels are limited too; the eleventh-level element is named in the reason.
        row("11 sub-test levels", levels, At(levels, "<subtest11>", QStringLiteral("subtest11")));
        // The depth counts in skipped elements too.
        row("33 deep inside a skipped element",
            Changed("<title>Removal</title>", QByteArray("<x>").repeated(30) + "<y/>" +
                                                  QByteArray("</x>").repeated(30) + "<title>Removal</title>"),
            At(good, "<title>Removal</title>", QStringLiteral("y")));

        // A mismatched end tag is a parse error: the reason names the element whose close failed,
        // with a column.
        row("malformed", Changed("<name>ST12</name>", "<name>ST12</nam>"),
            At(good, "<name>ST12</name>", QStringLiteral("name")) + ", column");
        row("empty", "", "document at line 1");
        // The trailing text starts on the good plan's last line, because the line count is the
        // newline count plus one.
        row("text after the root", good + "<testplan/>", QStringLiteral("at line %1, column").arg(lastLine));
        row("no root", "<!-- nothing -->", "document at line 1");
        row("undeclared entity", Changed("<name>TP7</name>", "<name>&nbsp;</name>"),
            "name at line 3, column 14: Entity 'nbsp' not declared");

        // Each row below changes one value, and the reason names its element at the line of the
        // changed text.
        changed("order not a number", "<order>2</order>", "<order>two</order>", QStringLiteral("order"));
        changed("order zero", "<order>2</order>", "<order>0</order>", QStringLiteral("order"));
        changed("order a fraction", "<order>2</order>", "<order>1.5</order>", QStringLiteral("order"));
        // One above the largest 32-bit int. ParseWhole itself accepts this value (see
        // wholeNumbers), so the range is checked when the reader stores it.
        changed("id beyond 32 bits", "<id>12</id>", "<id>2147483648</id>", QStringLiteral("id"));
        changed("negative id", "<id>12</id>", "<id>-12</id>", QStringLiteral("id"));
        changed("configuration id not a number", "<id>3</id>", "<id>3 OR 1=1</id>", QStringLiteral("id"));
        // Negative workloads are refused here even though ParseDecimal reads them (see the
        // decimals rows).
        changed("negative workload", "<workload>1.25</workload>", "<workload>-1</workload>",
                QStringLiteral("workload"));
        changed("NaN workload", "<workload>1.25</workload>", "<workload>NaN</workload>", QStringLiteral("workload"));
        changed("workload over a float", "<workload>1.25</workload>", "<workload>1e39</workload>",
                QStringLiteral("workload"));
        changed("infinite history value", "<Passed>5</Passed>", "<Passed>inf</Passed>", QStringLiteral("Passed"));
        changed("negative advancement", "<advancement>50</advancement>", "<advancement>-5</advancement>",
                QStringLiteral("advancement"));
        changed("empty history value", "<Failed>1</Failed>", "<Failed></Failed>", QStringLiteral("Failed"));
        // Status 3 is accepted in the good plan (the deep procedure), and 4 is refused.
        changed("status 4", "<status>0</status>", "<status>4</status>", QStringLiteral("status"));
        changed("negative status", "<status>0</status>", "<status>-1</status>", QStringLiteral("status"));
        changed("iteration 40000", "<iteration>3</iteration>", "<iteration>40000</iteration>",
                QStringLiteral("iteration"));
        changed("SQL as a history date", "<Date>2024-03-05</Date>", "<Date>1); DELETE FROM RESULT; --</Date>",
                QStringLiteral("Date"));
        const QByteArray sql = Seed(QStringLiteral("sql-in-date.xml"));
        row("SQL as a history date, seed", sql, At(sql, "<Date>", QStringLiteral("Date")));
        changed("unreadable first-played date", "<datefirstplayed>2024-03-05</datefirstplayed>",
                "<datefirstplayed>yesterday</datefirstplayed>", QStringLiteral("datefirstplayed"));
        changed("impossible date", "<Date>2024-03-05</Date>", "<Date>2024-02-30</Date>", QStringLiteral("Date"));
        // 50 characters is the limit for names and titles; 51 is refused.
        changed("51-character name", "<name>PR20</name>", QByteArray("<name>") + QByteArray(51, 'n') + "</name>",
                QStringLiteral("name"));
        changed("51-character title", "<title>Lab bench</title>",
                QByteArray("<title>") + QByteArray(51, 't') + "</title>", QStringLiteral("title"));
        // 51 é characters are 102 UTF-8 bytes. The length is measured on the decoded text.
        changed("51-character equipment", "<equipment2>Debian 12</equipment2>",
                "<equipment2>" + QString(51, QChar(0xE9)).toUtf8() + "</equipment2>", QStringLiteral("equipment2"));
        changed("101-character comment", "<comment>OK</comment>",
                QByteArray("<comment>") + QByteArray(101, 'c') + "</comment>", QStringLiteral("comment"));
        // The entity-escaped text decodes to a closing style tag and script tags inside the style
        // sheet, which refuses the file.
        changed("</STYLE in the style sheet", "<CSS>BODY", "<CSS>&lt;/STYLE&gt;&lt;script&gt;x()&lt;/script&gt;BODY",
                QStringLiteral("CSS"));
        // One character over the sanitizer's maximum is refused with this message;
        // styleSheetAtTheLimitKept() covers exactly the maximum.
        row("style sheet one character over the limit", WithStyleSheet(CssSanitizer::kMaxStyleSheetLength + 1),
            At(good, "<CSS>", QStringLiteral("CSS")) + QStringLiteral(": the style sheet is longer than %1 characters")
                                                           .arg(CssSanitizer::kMaxStyleSheetLength));
        // The first "<order>2</order>" belongs to the nested sub-test ST12, so the reason names
        // subtest2 at its start tag.
        row("sub-test without order", Changed("<order>2</order>", ""),
            At(good, "<subtest2>", QStringLiteral("subtest2")));
        // This order belongs to the second procedure of ST11, whose start tag is one line above
        // `<id>22</id>`.
        row("procedure without order", Changed("<order>3</order>", ""),
            At(good, "<id>22</id>", QStringLiteral("procedure"), -1) + ": no order");
        // Only the top-level sub-test needs a title: a nested one without a title is accepted in
        // missingOptionalValues().
        row("top-level sub-test without title", Changed("<title>Removal</title>", ""),
            At(good, "<id>13</id>", QStringLiteral("subtest1"), -1) + ": no title");
        // Both tags are renamed so that the document stays well-formed; the renamed element is
        // unknown and skipped, which leaves the plan with no configuration.
        const QByteArray noConfiguration =
            Changed("<configuration>", "<configuratio>", Changed("</configuration>", "</configuratio>"));
        row("no configuration", noConfiguration, "testplan at line 1: no configuration");
        row("configuration without id", Changed("<id>3</id>", ""),
            At(good, "<configuration>", QStringLiteral("configuration")));
    }

    void refused()
    {
        QFETCH(QByteArray, document);
        QFETCH(qint64, limit);
        QFETCH(QString, reason);

        // The size limit is global state on the reader, reset in cleanup().
        XmlPlanReader::SetSizeLimit(limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.xml"));
        if (!document.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(document);
        }
        QString error;
        QVERIFY(!XmlPlanReader::Read(path, &error));
        // The test checks that the error contains the reason rather than equals it, so each row
        // gives only its distinctive part.
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The same rows, including the size rows, must be refused with the same text by ReadData,
        // so the limit also applies to bytes already in memory.
        if (!document.isNull()) {
            // The same reason, line included, when read from memory.
            QString dataError;
            QVERIFY(!XmlPlanReader::ReadData(document, &dataError));
            QVERIFY2(dataError.contains(reason), qPrintable(dataError));
        }
    }

    void refusedPaths()
    {
        QTemporaryDir dir;
        QString error;
        // A directory and a character device are both refused as "not a file"; the device row
        // assumes a Unix-like system.
        QVERIFY(!XmlPlanReader::Read(dir.path(), &error));
        QVERIFY2(error.contains(QLatin1String("not a file")), qPrintable(error));
        QVERIFY(!XmlPlanReader::Read(QStringLiteral("/dev/zero"), &error));
        QVERIFY2(error.contains(QLatin1String("not a file")), qPrintable(error));

        const QString path = dir.filePath(QStringLiteral("locked.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Good());
        file.close();
        // With only the owner's write bit set the file cannot be read. A user who can still open
        // it, such as root, makes this part skip.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads any file");
        QVERIFY(!XmlPlanReader::Read(path, &error));
        // An open failure reports the path first.
        QVERIFY2(error.startsWith(path), qPrintable(error));
    }

    // Files that differ from the writer's but read as the same plan.
    void acceptedOddities_data()
    {
        QTest::addColumn<QByteArray>("document");

        // Renames the start and end tags; the root's name is not checked.
        QTest::newRow("another root name") << Changed("</testplan>", "</plan>", Changed("<testplan>", "<plan>"));
        // Unknown elements are skipped with everything inside them, so a `<status>9</status>` or a
        // `<subtest2/>` inside one is never read or checked.
        QTest::newRow("unknown elements everywhere")
            << Changed("<order>1</order>", "<order>1</order><extra><status>9</status></extra>",
                       Changed("<Date>2024-03-05</Date>", "<Date>2024-03-05</Date><Note>x</Note>",
                               Changed("<title>Lab bench</title>", "<title>Lab bench</title><site>Paris</site>",
                                       Changed("<id>7</id>", "<id>7</id><author>me</author><subtest2/>"))));
        // A sub-test element at the wrong depth is skipped whole, so its unreadable order and its
        // out-of-range status do not refuse the file.
        QTest::newRow("wrong-depth subtest3 under subtest1, bad values below")
            << Changed("<order>1</order>",
                       "<order>1</order><subtest3><order>x</order><procedure><status>9</status></procedure>"
                       "<subtest4/></subtest3>");
        // The first occurrence wins; later copies are ignored unchecked, even a 200-character
        // comment and status 9.
        QTest::newRow("a second single-valued child ignored")
            << Changed("<comment>OK</comment>",
                       "<comment>OK</comment><status>9</status><comment>" + QByteArray(200, 'c') + "</comment>");
        QTest::newRow("children in another order")
            << Changed("<id>11</id>\n    <title>Installation</title>\n    <name>ST11</name>\n    <order>1</order>",
                       "<order>1</order><name>ST11</name><title>Installation</title><id>11</id>");
        // The block runs from "<subtest2>" through the end of "</subtest2>", whose 11 bytes the
        // +11 covers. After the cut, the first "</procedure>" is in ST11's own list, so ST12 lands
        // after that procedure. The dump is still equal because DumpSubTest orders rows by kind,
        // not by position.
        const qsizetype subTest2 = Good().indexOf("<subtest2>");
        QTest::newRow("procedures before child sub-tests")
            << Moved(Good().mid(subTest2, Good().indexOf("</subtest2>") + 11 - subTest2), "</procedure>");
        // Dropping the newlines and double blanks removes all indentation, so only the line
        // numbers change, and Dump ignores them.
        QTest::newRow("writer's form: no blanks, declaration")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Good().replace("\n", "").replace("  ", "");
        QTest::newRow("comments and instructions") << Changed("<subtest1>", "<!-- c --><?pi x?><subtest1><!-- c -->");
        // One level less than the refused row: y is at depth 32, the maximum allowed.
        QTest::newRow("32 deep") << Changed(
            "<title>Removal</title>",
            QByteArray("<x>").repeated(29) + "<y/>" + QByteArray("</x>").repeated(29) + "<title>Removal</title>");
    }

    void acceptedOddities()
    {
        QFETCH(QByteArray, document);
        QString error;
        const std::optional<XmlPlan::Plan> plan = XmlPlanReader::ReadData(document, &error);
        QVERIFY2(plan, qPrintable(error));
        // The dump compares every value and warning, but not the lines.
        QCOMPARE(Dump(*plan), Dump(MustRead(Good())));
    }

    void valuesInOtherForms()
    {
        // A comma as decimal separator, real CDATA sections, markup in a text, names with blanks.
        QByteArray document = Changed("<workload>1.25</workload>", "<workload> 1,25 </workload>");
        // The seed writes this advancement with a comma, and here it is changed to a point; both
        // must read as 75.5.
        document = Changed("<advancement>75,5</advancement>", "<advancement>75.5</advancement>", document);
        document = Changed("<iteration>3</iteration>", "<iteration>+3</iteration>", document);
        document = Changed("<datefirstplayed>2024-03-05</datefirstplayed>",
                           "<datefirstplayed>03-05-2024</datefirstplayed>", document);
        // A time after the date is dropped.
        document = Changed("<Date>2024-03-04</Date>", "<Date>2024-03-04T10:30:00</Date>", document);
        // A CDATA section and the text after it join into one value, "OK".
        document = Changed("<comment>OK</comment>", "<comment><![CDATA[O]]>K</comment>", document);
        // Markup inside a value is read as its text, so the title is still "Removal".
        document = Changed("<title>Removal</title>", "<title>Re<b>mov</b>al</title>", document);
        // The seed holds the CDATA markers escaped as text, which Unwrap strips. A real CDATA
        // section gives the bare content without markers, which Unwrap keeps whole: both end as
        // "<p>Starts</p>".
        document = Changed("&lt;![CDATA[&lt;p&gt;Starts&lt;/p&gt;]]&gt;", "<![CDATA[<p>Starts</p>]]>", document);
        QCOMPARE(Dump(MustRead(document)), Dump(MustRead(Good())));
    }

    // Limits count characters, not UTF-16 units.
    void lengthsInCharacters()
    {
        // Fifty of these characters are 100 UTF-16 units and are accepted, so the 50-character
        // limit counts code points.
        const QByteArray face("\xF0\x9F\x98\x80");  // two UTF-16 units
        const XmlPlan::Plan plan =
            MustRead(Changed("<title>Lab bench</title>", "<title>" + face.repeated(50) + "</title>"));
        QCOMPARE(plan.configuration.title, QString::fromUtf8(face.repeated(50)));
        QString error;
        QVERIFY(!XmlPlanReader::ReadData(
            Changed("<title>Lab bench</title>", "<title>" + face.repeated(51) + "</title>"), &error));
        QVERIFY2(error.contains(At(Good(), "<title>Lab bench</title>", QStringLiteral("title")) +
                                QStringLiteral(": longer than 50 characters")),
                 qPrintable(error));
    }

    void styleSheetAtTheLimitKept()
    {
        // The sheet is ASCII, so the QString size equals the length in characters.
        const XmlPlan::Plan plan = MustRead(WithStyleSheet(CssSanitizer::kMaxStyleSheetLength));
        QVERIFY(plan.css);
        QCOMPARE(plan.css->size(), CssSanitizer::kMaxStyleSheetLength);
    }

    void warnings()
    {
        // A missing description or expected result gives a warning and an unset value instead of a
        // refusal.
        QByteArray document = Changed("<description>&lt;![CDATA[&lt;p&gt;Install it&lt;/p&gt;]]&gt;</description>", "");
        document =
            Changed("<expected_result>&lt;![CDATA[&lt;p&gt;Starts&lt;/p&gt;]]&gt;</expected_result>", "", document);
        // A second row of one day: the later one skipped, whatever its values.
        document = Changed("<Date>2024-03-05</Date>", "<Date>03-04-2024</Date>", document);
        const QByteArray good = Good();
        const XmlPlan::Plan plan = MustRead(document);
        // The warnings are compared in their exact order. The history start tag is three lines
        // above the changed date.
        QCOMPARE(plan.warnings, QStringList({At(good, "<Date>2024-03-05</Date>", QStringLiteral("history"), -3) +
                                                 QStringLiteral(": a second row for 2024-03-04; skipped"),
                                             At(good, "<id>20</id>", QStringLiteral("procedure"), -1) +
                                                 QStringLiteral(": no expected_result; the procedure keeps none"),
                                             At(good, "<subtest1>", QStringLiteral("subtest1")) +
                                                 QStringLiteral(": no description; the sub-test keeps none")}));
        QCOMPARE(plan.history.size(), 1);
        // The first row of the day is the one kept.
        QCOMPARE(plan.history[0].advancement, 50.0);
        QVERIFY(!plan.subTests[0].description);
        // Only the expected result was removed; the procedure's description is still there.
        QVERIFY(plan.subTests[0].procedures[0].description);
        QVERIFY(!plan.subTests[0].procedures[0].expectedResult);
    }

    // What the file may leave out: kept unset for the import to apply its defaults.
    void missingOptionalValues()
    {
        const QByteArray document =
            "<testplan><configuration><id> 5 </id></configuration>"
            "<history><Date>2024-01-02</Date></history><history></history><history><Passed>2</Passed></history>"
            "<subtest1><title>T</title><order>4</order>"
            "<subtest2><order>1</order><procedure><order>2</order></procedure></subtest2></subtest1></testplan>";
        const XmlPlan::Plan plan = MustRead(document);
        QVERIFY(!plan.name && !plan.title && !plan.css && !plan.description);
        QCOMPARE(plan.configuration.id, QStringLiteral("5"));
        QVERIFY(!plan.configuration.name && !plan.configuration.equipment3);
        // Two rows without date are both today's: the second is skipped.
        QCOMPARE(plan.history.size(), 2);
        // A history value the row leaves out reads as 0.
        QCOMPARE(plan.history[0].date, QDate(2024, 1, 2));
        QCOMPARE(plan.history[0].passed, 0.0);
        // The second row, with no date, keeps a null date; the third, also without a date, is
        // taken as the same day and skipped.
        QVERIFY(plan.history[1].date.isNull());
        QCOMPARE(plan.history[1].passed, 0.0);
        QCOMPARE(plan.warnings.filter(QLatin1String("history at line 1: a second row for")).size(), 1);
        // value() returns a default-constructed item when the list is short, so a failure is
        // reported by the checks below instead of by an out-of-range access.
        const XmlPlan::SubTest& top = plan.subTests.value(0);
        QVERIFY(!top.name);
        QCOMPARE(top.order, 4);
        const XmlPlan::SubTest& child = top.children.value(0);
        QVERIFY(!child.name && !child.title);
        const XmlPlan::Procedure& p = child.procedures.value(0);
        QCOMPARE(p.order, 2);
        QVERIFY(!p.name && !p.title && !p.workload && !p.status && !p.comment && !p.iteration && !p.firstPlayed);
        QVERIFY(!p.description && !p.expectedResult);
    }

    void unwrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");

        QTest::newRow("wrapped") << "<![CDATA[<p>x</p>]]>"
                                 << "<p>x</p>";
        // The content runs from the first opening marker to the last closing marker, so markers in
        // between are kept.
        QTest::newRow("markers inside kept") << "<![CDATA[a]]>b<![CDATA[c]]>"
                                             << "a]]>b<![CDATA[c";
        QTest::newRow("no opening marker: whole") << "<p>plain</p>]]>"
                                                  << "<p>plain</p>]]>";
        QTest::newRow("short text without marker") << "abc"
                                                   << "abc";
        QTest::newRow("no closing marker: whole") << "<![CDATA[<p>cut"
                                                  << "<![CDATA[<p>cut";
        // Text outside the markers is dropped, while the blanks inside them are kept.
        QTest::newRow("text around the markers dropped") << "x<![CDATA[ y ]]>z"
                                                         << " y ";
        // Content that is only blanks becomes empty, unlike " y " above, which keeps its blanks.
        QTest::newRow("blanks") << "<![CDATA[ \n\t ]]>"
                                << "";
        QTest::newRow("markers only") << "<![CDATA[]]>"
                                      << "";
        // Without a full closing marker after the opening one, the text is returned whole.
        QTest::newRow("closing marker overlapping the opening") << "<![CDATA[]]"
                                                                << "<![CDATA[]]";
    }

    void unwrap()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QCOMPARE(XmlPlanReader::Unwrap(text), content);
        // Wrap's output must unwrap back to the exact content for every row, including contents
        // that themselves hold the markers.
        QCOMPARE(XmlPlanReader::Unwrap(XmlPlanReader::Wrap(content)), content);
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");  // NaN: refused

        // NaN stands for "refused" in the value column, since an absent optional cannot be put in
        // a data row.
        const double no = qQNaN();
        QTest::newRow("point") << "0.5" << 0.5;
        QTest::newRow("comma") << "0,5" << 0.5;
        QTest::newRow("blanks, sign") << " +2 " << 2.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // Negatives are read; the reader refuses them later where a value cannot be negative.
        QTest::newRow("negative read, left to the caller") << "-1,5" << -1.5;
        // A value with both separators is refused, so no thousands grouping is read.
        QTest::newRow("both separators") << "1,234.5" << no;
        QTest::newRow("two commas") << "1,2,3" << no;
        QTest::newRow("NaN") << "nan" << no;
        QTest::newRow("infinite") << "inf" << no;
        QTest::newRow("overflow") << "1e400" << no;
        QTest::newRow("empty") << "" << no;
        QTest::newRow("hexadecimal") << "0x10" << no;
        QTest::newRow("SQL") << "1); DROP TABLE HISTORY" << no;
    }

    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // A comma locale changes nothing: both separators are read everywhere.
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
            QLocale::setDefault(locale);
            const std::optional<double> read = XmlPlanReader::ParseDecimal(text);
            if (qIsNaN(value))
                QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
            else
                QCOMPARE(read, value);
        }
    }

    void wholeNumbers()
    {
        QCOMPARE(XmlPlanReader::ParseWhole(QStringLiteral(" 42 ")), 42);
        QCOMPARE(XmlPlanReader::ParseWhole(QStringLiteral("-7")), -7);
        // ParseWhole reads beyond 32 bits; the reader then checks each field's range.
        QCOMPARE(XmlPlanReader::ParseWhole(QStringLiteral("2147483648")), 2147483648LL);
        // Refused forms: no digits, a fraction, an exponent, hexadecimal, non-ASCII digits, a
        // value past the 64-bit range, and trailing text.
        for (const char* bad : {"", "-", "1.0", "1e3", "0x1F", "١٢", "99999999999999999999", "3 OR 1=1"})
            QVERIFY2(!XmlPlanReader::ParseWhole(QString::fromUtf8(bad)), bad);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");  // null: refused

        const QDate march5(2024, 3, 5);
        QTest::newRow("ISO") << "en_US"
                             << "2024-03-05" << march5;
        QTest::newRow("ISO with time") << "fr_FR"
                                       << "2024-03-05T08:15:00" << march5;
        QTest::newRow("US short, two-digit year") << "en_US"
                                                  << "3/5/24" << march5;
        QTest::newRow("US short, four-digit year") << "en_US"
                                                   << "3/5/2024" << march5;
        QTest::newRow("US short with time") << "en_US"
                                            << "3/5/24 4:05 PM" << march5;
        QTest::newRow("French short") << "fr_FR"
                                      << "05/03/2024" << march5;
        QTest::newRow("German short") << "de_DE"
                                      << "05.03.24" << march5;
        // Dashes are read month-first in any locale, unlike the French slash form on the row
        // above.
        QTest::newRow("MM-DD-YYYY") << "fr_FR"
                                    << "03-05-2024" << march5;
        QTest::newRow("M-D-YYYY") << "en_US"
                                  << "3-5-2024" << march5;
        QTest::newRow("no such day") << "en_US"
                                     << "02-30-2024" << QDate();
        QTest::newRow("words") << "en_US"
                               << "yesterday" << QDate();
        QTest::newRow("SQL") << "en_US"
                             << "1); DELETE FROM RESULT; --" << QDate();
        // Text after a valid date refuses it, so the whole text must be a date.
        QTest::newRow("date then text") << "en_US"
                                        << "2024-03-05; DELETE FROM RESULT; --" << QDate();
        QTest::newRow("empty") << "en_US"
                               << "" << QDate();
        QTest::newRow("five-digit year") << "en_US"
                                         << "12345-01-01" << QDate();
    }

    void dates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // The locale is passed explicitly here; inside a file the reader uses the default locale
        // (see localeDateInFile).
        const std::optional<QDate> read = XmlPlanReader::ParseDate(text, QLocale(locale));
        if (date.isNull())
            QVERIFY2(!read, qPrintable(read.value_or(QDate()).toString(Qt::ISODate)));
        else
            QCOMPARE(read, date);
    }

    // The locale's short form is read in a whole file too.
    void localeDateInFile()
    {
        // Under the French default, 04/03/2024 reads day-first as 4 March; cleanup() puts the C
        // locale back.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const XmlPlan::Plan plan = MustRead(Changed("<Date>2024-03-04</Date>", "<Date>04/03/2024</Date>"));
        QCOMPARE(plan.history[0].date, QDate(2024, 3, 4));
    }

    // Inputs the fuzz target found or was seeded with: each read to an end, a plan or a reason.
    void fuzzInputs_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& sub : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir dir(FuzzDir(sub));
            // Every file in both directories becomes a row, named by directory and file name.
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(sub + QLatin1Char('/') + name)) << dir.filePath(name);
        }
    }

    void fuzzInputs()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        const std::optional<XmlPlan::Plan> plan = XmlPlanReader::ReadData(file.readAll(), &error);
        // Each input must end one way or the other: a plan with no error text, or no plan with a
        // non-empty reason.
        QVERIFY(plan.has_value() != !error.isEmpty());
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_XmlPlanReader)
#include "tst_XmlPlanReader.moc"
