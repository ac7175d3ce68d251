/*
 * Pairs known drive models with the flags they need and tests one pair against a drive's INQUIRY
 * vendor and product fields; driveModelRules gives the table to walk and driveModelMatches judges
 * one rule of it at a time.
 */
#include "burner/DriveModels.h"

namespace burner {

namespace {

using M = DriveModelMatch;
using F = DriveModelFlag;

// Blanks inside a text count, since trimming touches only the ends; the ProductFieldIs texts carry
// a trailing blank to fill all 16 characters.
constexpr DriveModelRule rules[] = {
    {M::ProductIs, "CD-W512EB", F::ForceUnderrunProtection},
    {M::ProductIs, "CRX175E", F::ForceLinkSizeValid},
    {M::ProductIs, "CD-RW  CRX800E", F::ForceLinkSizeValid},
    {M::ProductBegins, "UJDA", F::SlowReadyDrive},
    {M::VendorBegins, "TDK", F::SlowReadyDrive},
    {M::ProductIs, "CDRW321040X", F::NoCloseSessionImmediate},
    {M::ProductFieldIs, "DVD-RW  DVR-103 ", F::SlowReadyDvr},
    {M::ProductFieldIs, "DVD-RW  DVR-104 ", F::SlowReadyDvr},
};

} // namespace

std::span<const DriveModelRule> driveModelRules()
{
    return rules;
}

bool driveModelMatches(const DriveModelRule &rule, const QString &vendorField,
                       const QString &productField)
{
    const QString text = QString::fromLatin1(rule.text);
    const QString product = productField.trimmed();
    QString vendor = vendorField.trimmed();
    // A vendor of fewer than three characters is compared as five blanks.
    if (vendor.size() < 3)
        vendor = QStringLiteral("     ");
    switch (rule.match) {
    case M::ProductIs: return product == text;
    case M::ProductBegins: return product.startsWith(text);
    case M::VendorBegins: return vendor.startsWith(text);
    case M::ProductFieldIs: return productField == text;
    }
    // Reached only with a match value outside the enumeration.
    return false;
}

} // namespace burner
