#include "sniper/elementmatch.h"

namespace {

// The type as the page takes it when the attribute is left out.
QString effectiveType(const PageElement &e)
{
    if (!e.type.isEmpty())
        return e.type;
    if (e.tag == QLatin1String("input"))
        return QStringLiteral("text");
    if (e.tag == QLatin1String("button"))
        return QStringLiteral("submit");
    return QString();
}

bool sameNonEmpty(const QString &a, const QString &b)
{
    return !a.isEmpty() && a == b;
}

// How well a candidate agrees with what was taught; 0 when it is no match at all.
int agreement(const PageElement &taught, const PageElement &c)
{
    if (c.tag != taught.tag || effectiveType(c) != effectiveType(taught))
        return 0;
    const bool id = sameNonEmpty(withoutDigits(taught.id), withoutDigits(c.id));
    const bool name = sameNonEmpty(taught.name, c.name);
    const bool label = sameNonEmpty(withoutDigits(taught.label), withoutDigits(c.label));
    if (!id && !name && !label)
        return 0;
    const bool role = taught.role == c.role;
    const bool path = withoutDigits(taught.path) == withoutDigits(c.path);
    return (id ? 32 : 0) + (name ? 16 : 0) + (role && label ? 8 : 0) + (label ? 4 : 0) + (path ? 2 : 0) + 1;
}

} // namespace

PageElement taughtElement(const PageTarget &target, int position)
{
    if (target.isEmpty())
        return {};
    if (position != 1) {
        // A button, a link or the like first: a pointer cursor is inherited by what lies inside.
        for (const PageElement &e : target) {
            PageElement byKind = e;
            byKind.cursor.clear();
            if (actsOnClick(byKind))
                return e;
        }
        for (const PageElement &e : target) {
            if (actsOnClick(e))
                return e;
        }
    }
    return target.first();
}

bool hasDescription(const PageElement &taught)
{
    return !taught.path.isEmpty() && !taught.tag.isEmpty();
}

QString withoutDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isDigit())
            continue;
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

ElementMatch matchElement(const PageElement &taught, const QList<LookupCandidate> &candidates, int preferredForm)
{
    int best = 0;
    bool bestVisible = false;
    QList<int> tied;
    for (int i = 0; i < candidates.size(); ++i) {
        const int score = agreement(taught, candidates[i].element);
        if (score == 0)
            continue;
        const bool visible = candidates[i].element.visible;
        // A hidden copy (a template, the layout for another screen) gives way to a shown one.
        if (visible != bestVisible ? visible : score > best) {
            best = score;
            bestVisible = visible;
            tied = {i};
        } else if (visible == bestVisible && score == best) {
            tied.append(i);
        }
    }
    if (tied.isEmpty())
        return {};
    if (tied.size() > 1 && preferredForm >= 0) {
        QList<int> inForm;
        for (int i : tied) {
            if (candidates[i].form == preferredForm)
                inForm.append(i);
        }
        if (!inForm.isEmpty())
            tied = inForm;
    }
    if (tied.size() > 1)
        return {ElementMatch::Kind::Ambiguous, -1, int(tied.size())};
    return {ElementMatch::Kind::Found, tied.first(), 1};
}
