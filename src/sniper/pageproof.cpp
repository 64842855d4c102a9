#include "sniper/pageproof.h"

#include "sniper/pagescript.h"

#include <QVariantMap>

namespace {

const char elementOf[] = R"JS(
  function kProofElement(q, p) {
    var e = q.found ? K.found[p] : kDeepAt(q.x, q.y);
    return e && e.isConnected ? e : null;
  }
)JS";

// A text field as the bid understands one: what takes typed text.
const char proofBody[] = R"JS(
  function kTakesText(e) {
    if (e.tagName === 'TEXTAREA' || e.isContentEditable) return true;
    if (e.tagName !== 'INPUT') return false;
    var t = (e.getAttribute('type') || '').toLowerCase();
    return ['', 'text', 'search', 'tel', 'number', 'url', 'email', 'password'].indexOf(t) >= 0;
  }
  function kFormOf(e) {
    if (e.form !== undefined && e.form !== null) return e.form;
    return e.closest ? e.closest('form') : null;
  }
  function kActive() {
    var a = document.activeElement;
    for (var guard = 0; a && guard < 32; guard++) {
      if (a.shadowRoot && a.shadowRoot.activeElement) { a = a.shadowRoot.activeElement; continue; }
      if (a.tagName === 'IFRAME' || a.tagName === 'FRAME') {
        var d = null;
        try { d = a.contentDocument; } catch (x) {}
        if (d && d.activeElement) { a = d.activeElement; continue; }
      }
      break;
    }
    return a;
  }
  var Q = %1, f = kProofElement(Q[0], 1), b = kProofElement(Q[1], 2);
  var out = {url: String(location.href), field: !!f, button: !!b, focused: false, value: '', shared: false, action: ''};
  if (f) {
    out.focused = kActive() === f;
    out.value = typeof f.value === 'string' ? f.value : (f.isContentEditable ? f.innerText : '');
  }
  if (f && b) {
    var ff = kFormOf(f), bf = kFormOf(b);
    if (ff || bf) {
      out.shared = ff === bf;
      out.action = ff ? String(ff.action || '') : '';
    } else {
      var c = f;
      while (c && !c.contains(b)) c = kParent(c);
      var n = 0;
      if (c) {
        var all = c.querySelectorAll('input, textarea, [contenteditable]');
        for (var i = 0; i < all.length; i++) if (kTakesText(all[i])) n++;
      }
      out.shared = !!c && n === 1;
    }
  }
  return out;
)JS";

const char confirmationBody[] = R"JS(
  var e = kProofElement(%1, 3);
  if (!e) return null;
  var b = e.closest ? (e.closest('button, a, [role=button], input') || e) : e;
  var own = b.tagName === 'INPUT' ? b.value : (b.innerText || b.textContent);
  var box = b.closest ? b.closest('form, dialog, [role=dialog], [role=alertdialog]') : null;
  var around = (box || document.body || document.documentElement).innerText || '';
  return {button: String(own || ''), around: String(around).slice(0, 4000)};
)JS";

QString source(const ProofSource &s)
{
    return QStringLiteral("{found: %1, x: %2, y: %3}")
        .arg(s.found ? QLatin1String("true") : QLatin1String("false"))
        .arg(s.point.x(), 0, 'f', 1)
        .arg(s.point.y(), 0, 'f', 1);
}

} // namespace

QString proofScript(const ProofSource &field, const ProofSource &button)
{
    const QString body = QString::fromLatin1(elementOf)
        + QString::fromLatin1(proofBody).arg(QLatin1Char('[') + source(field) + QStringLiteral(", ") + source(button) + QLatin1Char(']'));
    return pageScript(body);
}

PageProof proofFrom(const QVariant &answer)
{
    const QVariantMap m = answer.toMap();
    PageProof out;
    out.address = m.value(QStringLiteral("url")).toString();
    out.fieldPresent = m.value(QStringLiteral("field")).toBool();
    out.fieldFocused = m.value(QStringLiteral("focused")).toBool();
    out.fieldValue = m.value(QStringLiteral("value")).toString();
    out.buttonPresent = m.value(QStringLiteral("button")).toBool();
    out.sharedForm = m.value(QStringLiteral("shared")).toBool();
    out.formAction = m.value(QStringLiteral("action")).toString();
    return out;
}

QString confirmationTextScript(const ProofSource &button)
{
    return pageScript(QString::fromLatin1(elementOf) + QString::fromLatin1(confirmationBody).arg(source(button)));
}

ConfirmationText confirmationTextFrom(const QVariant &answer)
{
    const QVariantMap m = answer.toMap();
    return {m.value(QStringLiteral("button")).toString(), m.value(QStringLiteral("around")).toString()};
}
