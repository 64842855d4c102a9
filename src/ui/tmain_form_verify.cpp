// "ověřit pozice": the three taught positions looked up on the page that is open now, before any
// money is at stake; what was found is outlined in the page, and a box says what was found or
// missing for each.
#include "ui/tmain_form.h"

#include "browser/browserpage.h"
#include "browser/pageprobe.h"
#include "browser/tchromium.h"
#include "sniper/bidenvironment.h"
#include "sniper/pagelookup.h"
#include "sniper/positioncheck.h"
#include "ui/messages.h"

#include <QGroupBox>
#include <QPushButton>

namespace {
// Each position's outline in the page.
const char *const outlineColours[] = {"#00a000", "#0060ff", "#ff8000"};
} // namespace

void TMain_Form::setUpVerify()
{
    OveritPozice_BTT = new QPushButton(QStringLiteral("ověřit pozice"), GroupBox5);
    OveritPozice_BTT->setGeometry(120, 59, 95, 23);
    connect(OveritPozice_BTT, &QPushButton::clicked, this, &TMain_Form::OveritPozice_BTTClick);
}

void TMain_Form::OveritPozice_BTTClick()
{
    const std::unique_ptr<BidEnvironment> env = m_session->hooks().OpenBidEnvironment();
    QStringList lines;
    for (int position : {1, 2, 3}) {
        const PositionCheck check = checkPosition(*env, position);
        if (check.ok && env->described(position))
            PageProbe(Chromium1->mainPage()).run(outlineScript(position, QString::fromLatin1(outlineColours[position - 1])));
        QString line = check.text;
        if (position == 3 && !check.ok && env->screenPixel(3))
            line += QStringLiteral(" Pozice 3 se hledá až na stránce potvrzení příhozu.");
        lines.append(line);
    }
    // The page stays where the field is, as it will for the bid.
    if (env->described(1))
        PageProbe(Chromium1->mainPage()).run(placeScript({{-1, -1, 1, false}}));
    showMessage(QStringLiteral("Pozice na této stránce:\n\n") + lines.join(QStringLiteral("\n\n")), this);
}
