// The item pages of the fake auction site that are built otherwise than /item, as real sites
// build theirs: the bid is taught on /item and must find its field and buttons on each.
#include "fakeauctionsite.h"

namespace {

using Site = FakeAuctionSite;

// Moves r down by `by` pixels and keeps its left edge and size; for example, QRect(10, 20, 30, 40)
// moved by 190 becomes QRect(10, 210, 30, 40).
QRect below(const QRect &r, int by)
{
    return r.translated(0, by);
}

// The leading space lets the attribute be appended straight after a tag's other attributes.
QByteArray style(const QRect &r)
{
    return " style='" + Site::box(r) + "'";
}

// The item's own form as /item has it, at the places given, with the item's path beside the
// amount; extra goes into the field's tag, button into the button's.
QByteArray itemForm(const QByteArray &item, const QRect &field, const QRect &button, const QByteArray &value = "10",
                    const QByteArray &fieldExtra = {}, const QByteArray &buttonExtra = {})
{
    // fieldExtra and buttonExtra come before the style attribute, so whatever they hold stays
    // inside the opening tag. The hidden item field is what tells the server which item's page
    // sent the bid.
    return "<form action='/bid' method='get'><input type=hidden name=item value='" + item + "'>"
           "<input id=amount name=amount value='" + value + "' autocomplete=off" + fieldExtra + style(field) + ">"
           "<button id=bid type=submit" + buttonExtra + style(button) + ">Přihodit</button></form>";
}

// This form sits at the same places as on /item, with the default value.
QByteArray plainForm(const QByteArray &item)
{
    return itemForm(item, Site::amountField, Site::bidButton);
}

// body goes between the site's page start and the closing tags, so it must not close body or html
// itself.
QByteArray page(const QByteArray &body)
{
    return Site::pageStart() + body + "</body></html>";
}

} // namespace

// Builds the markup for kind, sets it on the server at the kind's path and returns that path,
// which the test then opens.
QByteArray FakeAuctionSite::addItemPage(ItemPage kind)
{
    QByteArray path;
    QByteArray html;
    switch (kind) {
    case ItemPage::LongTitle:
        path = "/item/dlouhy";
        // A search field and a watch button stand exactly at the places taught on /item. The
        // item's own form sits 190 pixels lower, so a bid that goes by pixels alone would reach
        // the wrong controls.
        html = page("<h1 style='position:absolute;left:100px;top:0;width:500px;margin:0;font-size:24px'>"
                    "Sběratelská stolní lampa se skleněným stínidlem, mosazným podstavcem a původním vypínačem z roku 1935"
                    "</h1><form action='/hledat'><input id=search name=q type=search placeholder='Hledat'"
                    + style(amountField) + "></form><button id=watch type=button" + style(bidButton) + ">Sledovat</button>"
                    + itemForm(path, below(amountField, 190), below(bidButton, 190)));
        break;
    case ItemPage::DisabledButton:
        path = "/item/zakazane";
        // The field starts empty and the button disabled. Only input with non-blank text enables
        // the button, so the button is clickable only after the amount is entered.
        html = page(itemForm(path, amountField, bidButton, "", " oninput='bid.disabled = !this.value.trim()'", " disabled"));
        break;
    case ItemPage::Grouping:
        path = "/item/seskupene";
        // On each input the script drops non-digits and puts a no-break space before every group
        // of three digits from the right. Pasting 1250 leaves the field holding "1", a no-break
        // space, then "250", which differs from the pasted text.
        html = page(itemForm(path, amountField, bidButton, "",
                             " oninput=\"var d = this.value.replace(/\\D/g, '');"
                             " this.value = d.replace(/\\B(?=(\\d{3})+(?!\\d))/g, '\\u00a0')\""));
        break;
    case ItemPage::Prefilled:
        path = "/item/predvyplnene";
        // The field already holds a value, so the amount must replace it rather than be added to
        // it.
        html = page(itemForm(path, amountField, bidButton, "1 250"));
        break;
    case ItemPage::Shadow:
        path = "/item/komponenta";
        // The form lives in an open shadow root of a custom element. Its double quotes are escaped
        // because the markup sits inside a double-quoted script string.
        html = page("<auction-bid></auction-bid><script>customElements.define('auction-bid', class extends HTMLElement {"
                    " constructor() { super(); this.attachShadow({mode: 'open'}).innerHTML = \""
                    + QByteArray(plainForm(path)).replace('"', "\\\"") + "\"; } });</script>");
        break;
    case ItemPage::Frame:
        path = "/item/ramec";
        // The form gets its own route, and the item page only embeds it in a frame placed 40
        // pixels right and 60 down. The field and button therefore show up shifted by that much.
        m_server.setRoute("/item/ramec/formular", page(plainForm(path)));
        html = page("<iframe src='/item/ramec/formular' style='position:absolute;left:40px;top:60px;width:700px;"
                    "height:500px;border:0'></iframe>");
        break;
    // Submitting returns false, so the page never navigates. The dialog shows only after the fetch
    // resolves, and it copies the sent amount into the hidden field that /confirm receives.
    case ItemPage::InPageConfirmation:
        path = "/item/dialog";
        // The form's script sends the bid and opens the confirmation over the page.
        html = page("<form onsubmit=\"fetch('/bid?item=" + path + "&amount=' + encodeURIComponent(amount.value))"
                    ".then(function () { document.getElementById('sent').value = amount.value;"
                    " document.getElementById('dialog').style.display = 'block'; }); return false\">"
                    "<input id=amount name=amount value='10' autocomplete=off" + style(amountField) + ">"
                    "<button id=bid type=submit" + style(bidButton) + ">Přihodit</button></form>"
                    "<div id=dialog style='display:none'><form action='/confirm' method='get'>"
                    "<input type=hidden name=item value='" + path + "'><input type=hidden id=sent name=amount>"
                    "<p style='position:absolute;left:420px;top:280px;margin:0'>Potvrďte příhoz</p>"
                    "<button id=confirm type=submit" + style(confirmButton) + ">Přihodit</button></form></div>");
        break;
    // The decoy form has the same action, button id and caption as the item's form, and only its
    // hidden item value differs. The item's own form is placed 250 pixels lower.
    case ItemPage::Decoy:
        path = "/item/navnada";
        // Another auction's quick bid where the item's form stood, its button alike; the item's
        // own form further down.
        html = page("<form action='/bid' method='get'><input type=hidden name=item value='" + QByteArray(decoyItem)
                    + "'><input id=quick name=quick value='' placeholder='Rychlý příhoz'" + style(amountField) + ">"
                    "<button id=bid type=submit" + style(bidButton) + ">Přihodit</button></form>"
                    + itemForm(path, below(amountField, 250), below(bidButton, 250)));
        break;
    case ItemPage::Toast:
        path = "/item/oznameni";
        // Each input schedules, 30 ms later, a new link laid out over the bid button's box with
        // z-index 9. A click at the button's place then lands on the link.
        html = page(itemForm(path, amountField, bidButton, "10",
                             " oninput=\"setTimeout(function () { var a = document.createElement('a');"
                             " a.href = '/akce'; a.textContent = 'Akce dne!'; a.setAttribute('style', '"
                             + box(bidButton) + "z-index:9;background:#fc0'); document.body.appendChild(a); }, 30)\""));
        break;
    case ItemPage::QuestionOnFocus:
        path = "/item/otazka";
        // The asked flag makes the confirm dialog open only on the field's first focus.
        html = page(itemForm(path, amountField, bidButton, "10", " onfocus=\"if (!this.asked) { this.asked = 1; confirm('Opravdu chcete přihodit?'); }\""));
        break;
    }
    m_server.setRoute(path, html);
    return path;
}
