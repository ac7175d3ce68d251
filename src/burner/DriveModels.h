#pragma once
// Drive models that the device sets a flag for, matched against the
// INQUIRY identity of the selected drive.
#include <QString>

#include <span>

namespace burner {

enum class DriveModelMatch {
    ProductIs,          // the trimmed product field equals the text
    ProductBegins,      // the trimmed product field begins with the text
    VendorBegins,       // the trimmed vendor field begins with the text
    ProductFieldIs,     // the whole 16-character product field equals the text
};

enum class DriveModelFlag {
    ForceUnderrunProtection,
    ForceLinkSizeValid,
    SlowReadyDrive,
    NoCloseSessionImmediate,
    SlowReadyDvr,
};

struct DriveModelRule {
    DriveModelMatch match;
    const char *text;
    DriveModelFlag flag;
};

std::span<const DriveModelRule> driveModelRules();

// Whether the rule matches the vendor (8 characters) and product (16) fields
// of an INQUIRY reply.
bool driveModelMatches(const DriveModelRule &rule, const QString &vendorField,
                       const QString &productField);

} // namespace burner
