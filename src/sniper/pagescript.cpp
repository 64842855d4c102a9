#include "sniper/pagescript.h"

namespace {

const char library[] = R"JS(
  var K = window.__kavelin || (window.__kavelin = {found: {}, clicked: null, forms: [], lists: []});
  function kParent(e) {
    if (e.parentElement) return e.parentElement;
    var r = e.getRootNode ? e.getRootNode() : null;
    return r && r.host ? r.host : null;
  }
  function kDeepAt(x, y) {
    var el = document.elementFromPoint(x, y);
    for (var guard = 0; el && guard < 32; guard++) {
      if (el.shadowRoot) {
        var inner = el.shadowRoot.elementFromPoint(x, y);
        if (inner && inner !== el) { el = inner; continue; }
      }
      if (el.tagName === 'IFRAME' || el.tagName === 'FRAME') {
        var d = null;
        try { d = el.contentDocument; } catch (e) {}
        if (d) {
          var b = el.getBoundingClientRect();
          x -= b.left + el.clientLeft;
          y -= b.top + el.clientTop;
          el = d.elementFromPoint(x, y);
          continue;
        }
      }
      break;
    }
    return el;
  }
  function kText(s) { return String(s || '').replace(/\s+/g, ' ').trim(); }
  function kLabel(e) {
    var a = kText(e.getAttribute('aria-label'));
    if (a) return a.slice(0, 40);
    var p = kText(e.getAttribute('placeholder'));
    if (p) return p.slice(0, 40);
    if (e.labels && e.labels.length) {
      var l = kText(e.labels[0].innerText || e.labels[0].textContent);
      if (l) return l.slice(0, 40);
    }
    if (e.tagName === 'INPUT') {
      var t = (e.getAttribute('type') || '').toLowerCase();
      return t === 'submit' || t === 'button' || t === 'reset' ? kText(e.value).slice(0, 40) : '';
    }
    if (e.tagName === 'TEXTAREA' || e.tagName === 'SELECT') return '';
    return kText(e.innerText || e.textContent).slice(0, 40);
  }
  function kPath(e) {
    var out = e.tagName.toLowerCase();
    for (var n = e, i = 0; i < 8; i++) {
      var p = n.parentElement, sep = '>';
      if (!p) {
        var r = n.getRootNode();
        if (!r || !r.host) break;
        p = r.host;
        sep = '>>';
      }
      if (p.id) return '#' + p.id + sep + out;
      out = p.tagName.toLowerCase() + sep + out;
      n = p;
    }
    return out;
  }
  function kForm(e) {
    var f = e.form || (e.closest ? e.closest('form') : null);
    if (!f) return -1;
    var i = K.forms.indexOf(f);
    if (i < 0) { K.forms.push(f); i = K.forms.length - 1; }
    return i;
  }
  function kRect(e) {
    var r = e.getBoundingClientRect(), x = r.left, y = r.top, w = e.ownerDocument.defaultView;
    while (w && w.frameElement) {
      var f = w.frameElement, b = f.getBoundingClientRect();
      x += b.left + f.clientLeft;
      y += b.top + f.clientTop;
      w = w.parent;
    }
    return {x: x, y: y, w: r.width, h: r.height};
  }
  function kInfo(e) {
    var s = e.ownerDocument.defaultView.getComputedStyle(e), r = e.getBoundingClientRect();
    var field = e.tagName === 'INPUT' || e.tagName === 'TEXTAREA';
    var t = field ? (e.value || e.placeholder || '') : (e.innerText || e.textContent || '');
    return {tag: e.tagName.toLowerCase(), id: e.id || '', name: e.getAttribute('name') || '',
            type: (e.getAttribute('type') || '').toLowerCase(), role: (e.getAttribute('role') || '').toLowerCase(),
            cursor: s.cursor, text: kText(t).slice(0, 40), href: e.hasAttribute('href'),
            disabled: !!(e.matches && e.matches(':disabled')) || e.getAttribute('aria-disabled') === 'true',
            readOnly: !!e.readOnly, editable: !!e.isContentEditable,
            visible: s.visibility === 'visible' && s.display !== 'none' && r.width > 0 && r.height > 0,
            label: kLabel(e), path: kPath(e)};
  }
  function kChain(el) {
    var out = [];
    for (var e = el, i = 0; e && e.nodeType === 1 && i < 8; e = kParent(e), i++) out.push(kInfo(e));
    return out;
  }
  function kAll(tags) {
    var out = [];
    (function walk(root) {
      var els = root.querySelectorAll('*');
      for (var i = 0; i < els.length; i++) {
        var e = els[i];
        if (tags.indexOf(e.tagName.toLowerCase()) >= 0) out.push(e);
        if (e.shadowRoot) walk(e.shadowRoot);
        if (e.tagName === 'IFRAME' || e.tagName === 'FRAME') {
          var d = null;
          try { d = e.contentDocument; } catch (x) {}
          if (d) walk(d);
        }
      }
    })(document);
    return out;
  }
)JS";

} // namespace

QString pageScript(const QString &body, double x, double y)
{
    return QStringLiteral("(function (x, y) {%1\n%2})(%3, %4)")
        .arg(QString::fromLatin1(library), body, QString::number(x, 'f', 1), QString::number(y, 'f', 1));
}
