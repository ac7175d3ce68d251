#pragma once
// The texts of a failed execute request: its status, host-adapter status and
// target status as one upper-case text, refined from the sense bytes, with
// the additional sense code's description behind it.
#include "burner/AspiRequests.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace burner {

// What the device keeps of its last failed command.
struct ScsiFailure {
    QString LastError;
    std::array<std::uint8_t, AspiSenseAreaLength> LastSense{};
    bool TargetBusy = false;
};

struct AscAscqText {
    std::uint8_t asc;
    std::uint8_t ascq;
    const char *text;
};

// The description of every additional sense code and qualifier the program
// names, sorted by code and qualifier.
std::span<const AscAscqText> ascAscqTable();

// The text of the three statuses ("UNKNOWN" when no row matches); sets
// targetBusy when the target answered BUSY.
QString StatusText(std::uint8_t status, std::uint8_t hostStatus, std::uint8_t targetStatus,
                   bool &targetBusy);
// The description of an ASC/ASCQ pair, or the pair in decimal ("44,1").
QString senseCodeText(std::uint8_t asc, std::uint8_t ascq);
// Sets LastError, TargetBusy and LastSense of a failed request.
void ErrorText(const AspiExecuteRequest &request, ScsiFailure &failure);
// Keeps the sense bytes and appends " (" description ")" to LastError when
// the sense data carries an additional sense code.
void SenseText(const AspiExecuteRequest &request, ScsiFailure &failure);

} // namespace burner
