/*
 * Builds the script texts that ask the page what lies at a point and turns the page's answers into
 * PageTarget lists. It also judges a target as a text field or as something a click acts on, and
 * describes it to the user in Czech. elementAtScript produces the script; its answer goes to
 * pageTargetFrom, and the resulting list goes to isTextField, isClickable or
 * isClickableOnceEnabled and describeTarget. The judging functions rely on the list's order: the
 * element under the point first, then its ancestors.
 */
#include "sniper/pagetarget.h"

#include "sniper/pagescript.h"

#include <QVariantMap>

namespace {

// The element's value is returned when it has a string value property, as inputs and textareas do.
// Otherwise its visible text is returned when it is content-editable, and null for anything else.
const char readValue[] = R"JS(
  var el = kDeepAt(x, y);
  if (!el) return null;
  if (typeof el.value === 'string') return el.value;
  return el.isContentEditable ? el.innerText : null;
)JS";

// The empty string covers an input whose reported type is empty, which HTML treats as a text
// input.
const QStringList textTypes = {QString(), QStringLiteral("text"), QStringLiteral("search"), QStringLiteral("tel"),
                               QStringLiteral("number"), QStringLiteral("url"), QStringLiteral("email"),
                               QStringLiteral("password")};
const QStringList clickableInputTypes = {QStringLiteral("submit"), QStringLiteral("button"), QStringLiteral("image")};

} // namespace

bool actsOnClick(const PageElement &e)
{
    return e.tag == QLatin1String("button") || (e.tag == QLatin1String("input") && clickableInputTypes.contains(e.type))
        || (e.tag == QLatin1String("a") && e.hasHref) || e.role == QLatin1String("button")
        || e.cursor == QLatin1String("pointer");
}

bool isTextField(const PageTarget &target)
{
    if (target.isEmpty())
        return false;
    const PageElement &e = target.first();
    // Only the element under the point is judged; an ancestor that is an editable field does not
    // make its child one.
    if (!e.visible || e.disabled || e.readOnly)
        return false;
    return (e.tag == QLatin1String("input") && textTypes.contains(e.type)) || e.tag == QLatin1String("textarea")
        || e.editable;
}

namespace {
// Walks upward from the element under the point and stops at the first element that acts on a
// click. A disabled element met before that one ends the walk with false unless whileDisabled is
// set. Example: [span, disabled button] gives false for isClickable and true for
// isClickableOnceEnabled. Visibility is checked on the first element only.
bool clickable(const PageTarget &target, bool whileDisabled)
{
    if (target.isEmpty() || !target.first().visible)
        return false;
    for (const PageElement &e : target) {
        if (e.disabled && !whileDisabled)
            return false;
        if (actsOnClick(e))
            return true;
    }
    return false;
}
} // namespace

bool isClickable(const PageTarget &target)
{
    return clickable(target, false);
}

bool isClickableOnceEnabled(const PageTarget &target)
{
    return clickable(target, true);
}

QString describeElement(const PageElement &e)
{
    QString tag = QLatin1Char('<') + e.tag;
    if (!e.id.isEmpty())
        tag += QStringLiteral(" id=\"%1\"").arg(e.id);
    if (!e.name.isEmpty())
        tag += QStringLiteral(" name=\"%1\"").arg(e.name);
    if (!e.type.isEmpty())
        tag += QStringLiteral(" type=\"%1\"").arg(e.type);
    tag += QLatin1Char('>');
    // Example result: prvek <input id="amount" type="text"> s textem „100“. When the element is
    // both disabled and invisible, only the disabled note is shown.
    QString out = QStringLiteral("prvek ") + tag;
    if (!e.text.isEmpty())
        out += QStringLiteral(" s textem „%1“").arg(e.text);
    if (e.disabled)
        out += QStringLiteral(" (zakázaný)");
    else if (!e.visible)
        out += QStringLiteral(" (neviditelný)");
    return out;
}

QString describeTarget(const PageTarget &target)
{
    return target.isEmpty() ? QStringLiteral("nic") : describeElement(target.first());
}

QString elementAtScript(double x, double y, std::optional<QPoint> scroll)
{
    QString body = QStringLiteral("return kChain(kDeepAt(x, y));");
    // The scroll is prepended so that a single evaluation scrolls first and then looks up the same
    // x, y in the scrolled view.
    if (scroll)
        body.prepend(QStringLiteral("window.scrollTo({left: %1, top: %2, behavior: 'instant'});")
                         .arg(scroll->x()).arg(scroll->y()));
    return pageScript(body, x, y);
}

QString valueAtScript(double x, double y)
{
    return pageScript(QString::fromLatin1(readValue), x, y);
}

QString scrollOffsetScript()
{
    // A plain expression without the shared library, so its answer is the two-item list itself.
    return QStringLiteral("[window.scrollX, window.scrollY]");
}

QPoint scrollOffsetFrom(const QVariant &answer)
{
    const QVariantList xy = answer.toList();
    // A missing item or an answer that is not a list gives 0 for that axis; fractional offsets are
    // rounded.
    return QPoint(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
}

PageTarget pageTargetFrom(const QVariant &answer)
{
    PageTarget out;
    for (const QVariant &item : answer.toList()) {
        const QVariantMap m = item.toMap();
        PageElement e;
        e.tag = m.value(QStringLiteral("tag")).toString();
        e.id = m.value(QStringLiteral("id")).toString();
        e.name = m.value(QStringLiteral("name")).toString();
        e.type = m.value(QStringLiteral("type")).toString();
        e.role = m.value(QStringLiteral("role")).toString();
        e.cursor = m.value(QStringLiteral("cursor")).toString();
        // Text and label are cut to 40 characters, the same limit writeTaughtPoint applies when
        // storing them.
        e.text = m.value(QStringLiteral("text")).toString().left(40);
        e.label = m.value(QStringLiteral("label")).toString().left(40);
        e.path = m.value(QStringLiteral("path")).toString();
        e.hasHref = m.value(QStringLiteral("href")).toBool();
        e.disabled = m.value(QStringLiteral("disabled")).toBool();
        e.readOnly = m.value(QStringLiteral("readOnly")).toBool();
        e.editable = m.value(QStringLiteral("editable")).toBool();
        // A missing visible key defaults to true, while the other flags default to false.
        e.visible = m.value(QStringLiteral("visible"), true).toBool();
        out.append(e);
    }
    return out;
}
