/*
 * Tests how a taught page element is found again among a page's candidates, and the helpers around
 * that lookup: the digit stripping used when ids and labels are compared, the choice of which
 * element of a stack is taught, and the check that an amount field shows the typed amount. The
 * element and candidate helpers build fixtures. matching runs each data row through matchElement
 * and compares the kind and index it returns, with -1 as the index whenever no single element is
 * found. The other slots call withoutDigits, taughtElement, hasDescription and fieldShowsAmount
 * directly on fixed inputs.
 */
#include "sniper/bidamount.h"
#include "sniper/elementmatch.h"

#include <QTest>

namespace {

// Path defaults to a form-nested selector and type to empty, so most rows differ only in tag, id,
// name and label.
PageElement element(const QString &tag, const QString &id, const QString &name, const QString &label,
                    const QString &path = QStringLiteral("#form>div"), const QString &type = QString())
{
    PageElement e;
    e.tag = tag;
    e.id = id;
    e.name = name;
    e.label = label;
    e.path = path;
    e.type = type;
    return e;
}

LookupCandidate candidate(const PageElement &e, int form = 0, bool visible = true)
{
    LookupCandidate c;
    c.element = e;
    // Visibility is set on the candidate's copy, so one fixture can serve as both a hidden and a
    // visible candidate.
    c.element.visible = visible;
    c.form = form;
    return c;
}

} // namespace

// Finding a taught element again on another item page: what counts as the same element, and
// when the field shows the amount.
class TestElementMatch : public QObject
{
    Q_OBJECT
private slots:
    void matching_data()
    {
        QTest::addColumn<PageElement>("taught");
        QTest::addColumn<QList<LookupCandidate>>("candidates");
        QTest::addColumn<int>("preferredForm");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");

        // Kinds are kept as plain ints so the data table can hold them in an int column and
        // QCOMPARE can print them.
        const int found = int(ElementMatch::Kind::Found), missing = int(ElementMatch::Kind::Missing),
                  ambiguous = int(ElementMatch::Kind::Ambiguous);
        const PageElement amount = element("input", "amount", "amount", "Výše příhozu");
        const PageElement search = element("input", "search", "q", "Hledat", "#top>form");
        // The id and label both carry numbers tied to one item; bidElsewhere differs only in those
        // numbers, so matching it shows digits play no part in the comparison.
        const PageElement bid = element("button", "bid-4711", QString(), "Přihodit 1 250 Kč");
        const PageElement watch = element("button", "watch", QString(), "Sledovat");
        const PageElement bidElsewhere = element("button", "bid-5120", QString(), "Přihodit 3 400 Kč");
        const PageElement unnamedBid = element("button", QString(), QString(), "Přihodit");

        // A preferredForm of -1 gives no form to prefer, and the expected index is the position in
        // the candidate list.
        QTest::newRow("the field among others") << amount << QList{candidate(search), candidate(amount)} << -1 << found << 1;
        QTest::newRow("numbered id and label of another item")
            << bid << QList{candidate(watch), candidate(bidElsewhere)} << -1 << found << 1;
        // The ids differ ("amount" against "search") and the taught element has no name or label,
        // so an agreeing tag and type alone are not enough.
        QTest::newRow("only tag and type agree")
            << element("input", "amount", QString(), QString()) << QList{candidate(search)} << -1 << missing << -1;
        // A differing tag rules a candidate out even when id, name and label all agree; the next
        // row shows the same for a differing type.
        QTest::newRow("same id, another tag")
            << amount << QList{candidate(element("textarea", "amount", "amount", "Výše příhozu"))} << -1 << missing << -1;
        QTest::newRow("same id, another type")
            << amount << QList{candidate(element("input", "amount", "amount", QString(), "#form>div", "checkbox"))}
            << -1 << missing << -1;
        // The taught element's empty type counts as "text", so this candidate is found on its id
        // alone even though its name differs.
        QTest::newRow("no type equals text")
            << amount << QList{candidate(element("input", "amount", "x", QString(), "#f", "text"))} << -1 << found << 0;
        // With digits left out, the first candidate's label equals the taught one but its id does
        // not; the second agrees on the id ("bid-"), and that wins.
        QTest::newRow("the id outranks a label")
            << bid << QList{candidate(element("button", "other", QString(), "Přihodit 99 Kč")), candidate(bidElsewhere)}
            << -1 << found << 1;
        // Identical candidates in forms 0 and 1 with no preferred form cannot be told apart.
        QTest::newRow("two equal buttons, no form to tell")
            << unnamedBid << QList{candidate(unnamedBid, 0), candidate(unnamedBid, 1)} << -1 << ambiguous << -1;
        QTest::newRow("two equal buttons, one in the field's form")
            << unnamedBid << QList{candidate(unnamedBid, 0), candidate(unnamedBid, 1)} << 1 << found << 1;
        // A preferred form only helps when just one of the equal candidates sits in it.
        QTest::newRow("two equal buttons in the field's form")
            << unnamedBid << QList{candidate(unnamedBid, 1), candidate(unnamedBid, 1)} << 1 << ambiguous << -1;
        // The hidden copy is passed over even though the visible one is in a different form and no
        // form is preferred.
        QTest::newRow("a hidden copy gives way")
            << unnamedBid << QList{candidate(unnamedBid, 0, false), candidate(unnamedBid, 2)} << -1 << found << 1;
        // Both buttons share tag and label; only the second has the taught path "#form>div", so it
        // is chosen.
        QTest::newRow("the path tells equal labels apart")
            << unnamedBid << QList{candidate(element("button", QString(), QString(), "Přihodit", "#recommended>li")),
                                   candidate(unnamedBid)} << -1 << found << 1;
        // An empty candidate list gives Missing, not Ambiguous.
        QTest::newRow("nothing on the page") << amount << QList<LookupCandidate>{} << -1 << missing << -1;
    }
    void matching()
    {
        QFETCH(PageElement, taught);
        QFETCH(QList<LookupCandidate>, candidates);
        QFETCH(int, preferredForm);
        QFETCH(int, kind);
        QFETCH(int, index);
        const ElementMatch match = matchElement(taught, candidates, preferredForm);
        QCOMPARE(int(match.kind), kind);
        QCOMPARE(match.index, index);
    }

    void digitsAndBlanksLeftOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("compared");
        QTest::newRow("numbered id") << "bid-4711" << "bid-";
        // Removing 1, the no-break space and 250 leaves the blanks on either side of them, and the
        // expected text keeps just one of those blanks.
        QTest::newRow("amount in a label") << QStringLiteral("Přihodit 1\u00a0250 Kč") << QStringLiteral("Přihodit Kč");
        // A text made only of digits leaves nothing to compare.
        QTest::newRow("digits only") << "4711" << "";
    }
    void digitsAndBlanksLeftOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, compared);
        QCOMPARE(withoutDigits(text), compared);
    }

    void whatIsTaught()
    {
        PageElement span = element("span", QString(), QString(), "Přihodit");
        // The span carries the pointer cursor without being the button itself.
        span.cursor = QStringLiteral("pointer");   // inherited from the button
        PageElement button = element("button", "bid", QString(), "Přihodit");
        button.disabled = true;
        PageElement field = element("input", "amount", QString(), QString());
        // From a span, a disabled button and a form, the button is taught: being disabled does not
        // disqualify it, and neither the span nor the form is chosen.
        QCOMPARE(taughtElement({span, button, element("form", "f", QString(), QString())}, 2).id, QStringLiteral("bid"));
        // An input beneath a div is taught in place of the div.
        QCOMPARE(taughtElement({field, element("div", "box", QString(), QString())}, 1).id, QStringLiteral("amount"));
        // A default-constructed element has nothing that describes it.
        QVERIFY(!hasDescription(PageElement{}));
    }

    void fieldShowsTheAmount_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("shows");
        QTest::newRow("as typed") << "4711" << "4711" << true;
        // Blanks, no-break spaces and narrow no-break spaces used as group separators all count as
        // the same amount.
        QTest::newRow("grouped with a blank") << "4 711" << "4711" << true;
        QTest::newRow("grouped with a no-break space") << QStringLiteral("4\u00a0711") << "4711" << true;
        // Trailing ",00" decimals equal the whole amount.
        QTest::newRow("grouped with a narrow no-break space") << QStringLiteral("4\u202f711,00") << "4711" << true;
        // A decimal comma in the field matches a point in the amount, and 2 480,50 matches
        // 2480.50.
        QTest::newRow("decimal comma for a point") << "2 480,50" << "2480.50" << true;
        // One decimal place equals two when the missing digit is zero, so 150,5 matches 150,50.
        QTest::newRow("one decimal") << "150,5" << "150,50" << true;
        QTest::newRow("another amount") << "4 712" << "4711" << false;
        // Leftover text in front of the typed amount ("1 250" before "4711") means the field does
        // not show the amount.
        QTest::newRow("old content kept") << "1 2504711" << "4711" << false;
        // A currency suffix left in the field is not stripped, so the field does not count as
        // showing the amount.
        QTest::newRow("currency left in") << "4 711 Kč" << "4711" << false;
        QTest::newRow("empty") << "" << "4711" << false;
    }
    void fieldShowsTheAmount()
    {
        QFETCH(QString, field);
        QFETCH(QString, amount);
        QFETCH(bool, shows);
        QCOMPARE(fieldShowsAmount(field, amount), shows);
    }
};

QTEST_GUILESS_MAIN(TestElementMatch)
#include "tst_elementmatch.moc"
