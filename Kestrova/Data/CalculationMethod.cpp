/*
 * Maps the prayer service's method numbers to cases and names each case. It also keeps two fixed
 * lists of the fifteen cases: the picker's order and numeric order.
 */
#include "Data/CalculationMethod.h"

#include "Platform/Foundation/Localization.h"

namespace kestrova {

std::optional<CalculationMethod> CalculationMethod::fromRawValue(qint64 rawValue) {
    // Number 6 has no case, so it yields none, like anything outside 0 to 15; for example, 7 gives
    // tehran and 16 gives none. The cast below is only valid after this check.
    if (rawValue < 0 || rawValue > 15 || rawValue == 6) return std::nullopt;
    return CalculationMethod(Case(rawValue));
}

QString CalculationMethod::englishName() const {
    // The switch names all fifteen cases, so the empty text below is reached only by a value
    // outside the enum.
    switch (value) {
        case shiaIthnaAnsari:
            return QStringLiteral("Shia Ithna-Ansari");
        case karachi:
            return QStringLiteral("University of Islamic Sciences, Karachi");
        case northAmerica:
            return QStringLiteral("Islamic Society of North America");
        case muslimWorldLeague:
            return QStringLiteral("Muslim World League");
        case ummAlQura:
            return QStringLiteral("Umm Al-Qura University, Makkah");
        case egypt:
            return QStringLiteral("Egyptian General Authority of Survey");
        case tehran:
            return QStringLiteral("Institute of Geophysics, University of Tehran");
        case gulfRegion:
            return QStringLiteral("Gulf Region");
        case kuwait:
            return QStringLiteral("Kuwait");
        case qatar:
            return QStringLiteral("Qatar");
        case singapore:
            return QStringLiteral("Majlis Ugama Islam Singapura");
        case france:
            return QStringLiteral("Union Organization islamic de France");
        case turkey:
            return QStringLiteral("Diyanet İşleri Başkanlığı, Turkey");
        case russia:
            return QStringLiteral("Spiritual Administration of Muslims of Russia");
        case moonsighting:
            return QStringLiteral("Moonsighting Committee Worldwide");
    }
    return QString();
}

QString CalculationMethod::displayName() const { return L(englishName()); }

const QList<CalculationMethod>& CalculationMethod::pickerOrder() {
    // Differs from allCases only in that shiaIthnaAnsari moves from first to last. The list is
    // built once, so the returned reference stays valid.
    static const QList<CalculationMethod> order{
        karachi,        northAmerica, muslimWorldLeague, ummAlQura, egypt,  tehran, gulfRegion,
        kuwait,         qatar,        singapore,         france,    turkey, russia, moonsighting,
        shiaIthnaAnsari};
    return order;
}

const QList<CalculationMethod>& CalculationMethod::allCases() {
    // Built once; numeric order with 6 skipped.
    static const QList<CalculationMethod> cases{shiaIthnaAnsari, karachi, northAmerica, muslimWorldLeague,
                                                ummAlQura,       egypt,   tehran,       gulfRegion,
                                                kuwait,          qatar,   singapore,    france,
                                                turkey,          russia,  moonsighting};
    return cases;
}

}  // namespace kestrova
