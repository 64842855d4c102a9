/*
 * Table-driven checks of the pure rules the bid's checks stand on. These cover amount parsing,
 * text-field and button detection over a target's elements, whether another window covers a point,
 * the taught-point settings file, and matching an armed item's address. Each _data slot adds rows
 * that QTest feeds one by one to the slot of the same name without the suffix.
 */
#include "sniper/bidamount.h"
#include "sniper/itemaddress.h"
#include "sniper/pagetarget.h"
#include "sniper/positions.h"
#include "sniper/windowcover.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// All other PageElement fields keep their defaults. The cursor defaults to "auto", so only a row
// that passes "pointer" explicitly makes an element clickable by its cursor.
PageElement element(const QString &tag, const QString &type = QString(), const QString &cursor = QStringLiteral("auto"))
{
    PageElement e;
    e.tag = tag;
    e.type = type;
    e.cursor = cursor;
    return e;
}
} // namespace

// QTest columns and QFETCH need a registered metatype, so PageTarget can only be a column type
// with this declaration.
Q_DECLARE_METATYPE(PageTarget)

// The rules the bid's checks stand on: which amounts are amounts, what a text field and a button
// are, which window shows at a point, and what a taught point keeps.
class TestBidRules : public QObject
{
    Q_OBJECT
private slots:
    // Accepted amounts are positive, with at most two decimals after a single comma or point.
    // Surrounding blanks are trimmed and the separator is kept as typed, so "150,5" stays "150,5".
    // Signs, zero, inner blanks, a bare trailing separator and thousands separators are all
    // refused.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");   // empty: refused
        QTest::newRow("whole") << "150" << "150";
        QTest::newRow("blanks around") << "  150\t" << "150";
        QTest::newRow("decimal comma") << "150,5" << "150,5";
        QTest::newRow("decimal point, two digits") << "0.25" << "0.25";
        QTest::newRow("three decimals") << "1,255" << "";
        QTest::newRow("two separators") << "1.000,50" << "";
        QTest::newRow("blank inside") << "2 480" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zero with decimals") << "0,00" << "";
        QTest::newRow("comma alone") << "150," << "";
        QTest::newRow("plus sign") << "+5" << "";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, amount);
        // value_or(QString()) turns a refusal, an empty optional, into an empty string, so
        // accepted and refused rows share the single amount column.
        QCOMPARE(positiveAmount(text).value_or(QString()), amount);
    }

    // A target lists the element at the point first, then an enclosing one. The rows show that a
    // button found on the enclosing element makes the target clickable, and a disabled enclosing
    // button makes it not clickable.
    void targets_data()
    {
        QTest::addColumn<PageTarget>("target");
        QTest::addColumn<bool>("textField");
        QTest::addColumn<bool>("clickable");
        PageElement disabled = element("input", "text");
        disabled.disabled = true;
        PageElement readOnly = element("input", "text");
        readOnly.readOnly = true;
        PageElement hidden = element("textarea");
        hidden.visible = false;
        PageElement editable = element("div");
        editable.editable = true;
        PageElement link = element("a");
        link.hasHref = true;
        PageElement roleButton = element("div");
        roleButton.role = "button";
        PageElement disabledButton = element("button");
        disabledButton.disabled = true;
        // An empty target is neither a text field nor clickable.
        QTest::newRow("nothing") << PageTarget{} << false << false;
        // An input without a type counts as a text field, while a checkbox does not, and disabled,
        // read-only or hidden fields are refused.
        QTest::newRow("input without type") << PageTarget{element("input")} << true << false;
        QTest::newRow("number input") << PageTarget{element("input", "number")} << true << false;
        QTest::newRow("checkbox") << PageTarget{element("input", "checkbox")} << false << false;
        QTest::newRow("disabled field") << PageTarget{disabled} << false << false;
        QTest::newRow("read-only field") << PageTarget{readOnly} << false << false;
        QTest::newRow("hidden textarea") << PageTarget{hidden} << false << false;
        QTest::newRow("editable div") << PageTarget{editable} << true << false;
        QTest::newRow("paragraph") << PageTarget{element("p"), element("body")} << false << false;
        QTest::newRow("button") << PageTarget{element("button")} << false << true;
        QTest::newRow("text inside a button") << PageTarget{element("span"), element("button")} << false << true;
        QTest::newRow("disabled button") << PageTarget{element("span"), disabledButton} << false << false;
        QTest::newRow("submit input") << PageTarget{element("input", "submit")} << false << true;
        QTest::newRow("image input") << PageTarget{element("input", "image")} << false << true;
        // An anchor is clickable only with an href, as the next row shows.
        QTest::newRow("link") << PageTarget{link} << false << true;
        QTest::newRow("anchor without address") << PageTarget{element("a")} << false << false;
        QTest::newRow("role button") << PageTarget{roleButton} << false << true;
        QTest::newRow("pointer cursor") << PageTarget{element("div", "", "pointer")} << false << true;
    }
    void targets()
    {
        QFETCH(PageTarget, target);
        QFETCH(bool, textField);
        QFETCH(bool, clickable);
        QCOMPARE(isTextField(target), textField);
        QCOMPARE(isClickable(target), clickable);
    }

    // The stack lists windows from bottom to top, so a later entry lies above an earlier one. Our
    // window has id 1. A point is covered when it falls outside our window, or when a viewable,
    // not input-only window above ours contains it.
    void windowShowingAtAPoint_data()
    {
        QTest::addColumn<QList<StackedWindow>>("stack");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("covered");   // index of the first covered point, or -1
        const StackedWindow ours{1, QRect(0, 0, 1280, 1024)};
        const StackedWindow other{2, QRect(100, 100, 400, 300)};
        StackedWindow unmapped = other;
        unmapped.viewable = false;
        StackedWindow inputOnly = other;
        inputOnly.inputOnly = true;
        QTest::newRow("ours alone") << QList{ours} << QPoint(200, 200) << -1;
        QTest::newRow("another above, over the point") << QList{ours, other} << QPoint(200, 200) << 0;
        QTest::newRow("another above, beside the point") << QList{ours, other} << QPoint(600, 200) << -1;
        QTest::newRow("another below") << QList{other, ours} << QPoint(200, 200) << -1;
        QTest::newRow("another above, not mapped") << QList{ours, unmapped} << QPoint(200, 200) << -1;
        QTest::newRow("input-only above") << QList{ours, inputOnly} << QPoint(200, 200) << -1;
        QTest::newRow("off our window") << QList{ours} << QPoint(1300, 10) << 0;
        // QRect(100, 100, 400, 300) spans x 100 to 499 and y 100 to 399. So (499, 399) is inside
        // the other window and (500, 400) just outside it.
        QTest::newRow("edge of the other is its own") << QList{ours, other} << QPoint(499, 399) << 0;
        QTest::newRow("just past the edge") << QList{ours, other} << QPoint(500, 400) << -1;
    }
    void windowShowingAtAPoint()
    {
        QFETCH(QList<StackedWindow>, stack);
        QFETCH(QPoint, point);
        QFETCH(int, covered);
        // (10, 10) lies in our window and outside every other window in these stacks, so it is
        // never covered. The index of the first covered point is therefore 1 when the row's point
        // is covered and -1 otherwise.
        QCOMPARE(firstCoveredPoint(stack, 1, {QPoint(10, 10), point}), covered < 0 ? -1 : 1);
        // Without knowing our own window, every point counts as covered.
        QCOMPARE(firstCoveredPoint(stack, 0, {point}), 0);
    }

    // A taught point is stored per position number with its screen point, an optional page place
    // made of two points, and the element found there. The last argument, when not null, receives
    // the problem text on failure.
    void taughtPointKeepsItsPlaceAndTarget()
    {
        QTemporaryDir dir;
        const QString path = settingsPath(dir.path());
        QVERIFY(!readTaughtPoint(path, 2).taught);
        PageElement button = element("button", "submit");
        button.id = "bid";
        button.text = QStringLiteral("Přihodit\nteď");
        QVERIFY(writeTaughtPoint(path, 2, {640, 480}, {QPoint(120, 220), QPoint(0, 350)}, button, nullptr));
        const TaughtPoint read = readTaughtPoint(path, 2);
        QVERIFY(read.taught);
        QCOMPARE(read.screen, (ScreenPoint{640, 480}));
        QCOMPARE(read.place, (std::optional<PagePlace>{{QPoint(120, 220), QPoint(0, 350)}}));
        QCOMPARE(read.element.id, QStringLiteral("bid"));
        // The newline in the button's text comes back as a single space.
        QCOMPARE(read.element.text, QStringLiteral("Přihodit teď"));
        // The screen keys keep their meaning for whoever reads the file the old way.
        QCOMPARE(readPosition(path, 2), (ScreenPoint{640, 480}));
        QVERIFY(!readTaughtPoint(path, 1).taught);
        // A file from before places were kept: taught, without a place.
        QVERIFY(writePosition(path, 1, {5, 6}, nullptr));
        QVERIFY(readTaughtPoint(path, 1).taught);
        QVERIFY(!readTaughtPoint(path, 1).place);

        // A file too large to be ours (another tool's) is neither read nor written.
        QFile large(path);
        QVERIFY(large.open(QIODevice::Append));
        // Appending 1 MiB on top of the existing contents pushes the file past the 1 MB limit.
        QVERIFY(large.write(QByteArray(1024 * 1024, '#')) > 0);
        large.close();
        QString problem;
        // Once the file is over the limit, the whole read fails with a reason, a single point
        // reads as untaught, and a write is refused.
        QVERIFY(!readTaughtPoints(path, &problem));
        QVERIFY2(problem.contains(QStringLiteral("větší než 1 MB")), qPrintable(problem));
        QVERIFY(!readTaughtPoint(path, 2).taught);
        QVERIFY(!writePosition(path, 1, {5, 6}, &problem));
    }

    void theArmedItemByItsAddress_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("item");
        QTest::addColumn<bool>("site");
        QTest::newRow("as armed") << "https://aukce.cz/zbozi/lampa?id=7" << true << true;
        QTest::newRow("a fragment and a parameter added") << "https://Aukce.cz/zbozi/lampa?utm=x&id=7#prihoz" << true << true;
        QTest::newRow("another item's parameter") << "https://aukce.cz/zbozi/lampa?id=8" << false << true;
        QTest::newRow("the parameter gone") << "https://aukce.cz/zbozi/lampa" << false << true;
        QTest::newRow("another path") << "https://aukce.cz/zbozi/vaza?id=7" << false << true;
        // A different port or host makes both checks false, while a different path or parameter
        // keeps sameSite true.
        QTest::newRow("another port") << "https://aukce.cz:8443/zbozi/lampa?id=7" << false << false;
        QTest::newRow("another site") << "https://reklama.cz/zbozi/lampa?id=7" << false << false;
    }
    void theArmedItemByItsAddress()
    {
        QFETCH(QString, now);
        QFETCH(bool, item);
        QFETCH(bool, site);
        const QUrl armed(QStringLiteral("https://aukce.cz/zbozi/lampa?id=7"));
        QCOMPARE(sameItem(armed, QUrl(now)), item);
        QCOMPARE(sameSite(armed, QUrl(now)), site);
    }
};

QTEST_GUILESS_MAIN(TestBidRules)
#include "tst_bidrules.moc"
