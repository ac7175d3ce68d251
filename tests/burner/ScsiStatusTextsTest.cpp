// The texts of failed requests: every status row, the sense refinement and
// the sense code table.
#include "burner/ScsiStatusTexts.h"

#include <gtest/gtest.h>

#include <set>

using namespace burner;

namespace {

// Sets the three status bytes only. The sense bytes keep their defaults, so a test that wants a
// sense code has to fill them in itself.
AspiExecuteRequest failed(std::uint8_t status, std::uint8_t host, std::uint8_t target)
{
    AspiExecuteRequest r;
    r.header.status = status;
    r.hostStatus = host;
    r.targetStatus = target;
    return r;
}

// A check condition: status 4, host 0, target 2. In fixed-format sense, byte 2 holds the key in
// its low four bits and the filemark, end-of-media and length flags above. Byte 7 is the
// additional length, and with 0 there the code in bytes 12 and 13 does not count as present.
AspiExecuteRequest withSense(std::uint8_t code, std::uint8_t byte2, std::uint8_t asc,
                             std::uint8_t ascq, std::uint8_t additional)
{
    AspiExecuteRequest r = failed(4, 0, 2);
    r.sense[0] = code;
    r.sense[2] = byte2;
    r.sense[7] = additional;
    r.sense[12] = asc;
    r.sense[13] = ascq;
    return r;
}

QString errorText(const AspiExecuteRequest &r)
{
    ScsiFailure f;
    ErrorText(r, f);
    return f.LastError;
}

} // namespace

// The bytes are looked at in order. Host and target matter only for status 4, so {1, 7, 99} is
// still a success. The target byte matters only when the host byte is 0, so {4, 9, 8} is a
// time-out and not a busy target. Of all these rows only {4, 0, 8} reports busy; a full queue does
// not.
TEST(StatusText, EveryRowAndTheUnknownCodes)
{
    struct Case {
        int status, host, target;
        const char *text;
        bool busy;
    } cases[] = {
        {0, 0, 0, "", false},
        {1, 7, 99, "", false},
        {2, 0, 0, "OPERATION ABORTED BY USER", false},
        {3, 0, 0, "OPERATION ABORTED BY USER", false},
        {4, 0, 0, "CHECK CONDITION", false},
        {4, 0, 2, "CHECK CONDITION", false},
        {4, 0, 8, "TARGET BUSY", true},
        {4, 0, 24, "TARGET RESERVATION CONFLICT", false},
        {4, 0, 40, "TARGET QUEUE FULL", false},
        {4, 9, 0, "COMMAND TIMEOUT", false},
        {4, 9, 8, "COMMAND TIMEOUT", false},
        {4, 11, 0, "SRB TIMEOUT", false},
        {4, 13, 0, "MESSAGE REJECT", false},
        {4, 14, 0, "BUS RESET", false},
        {4, 15, 0, "PARITY ERROR", false},
        {4, 16, 0, "REQUEST SENSE FAILED", false},
        {4, 17, 0, "SELECTION TIMEOUT", false},
        {4, 18, 0, "DATA OVERRUN", false},
        {4, 19, 0, "UNEXPECTED BUS FREE", false},
        {128, 0, 0, "INVALID REQUEST", false},
        {129, 0, 0, "INVALID HOST ADAPTER", false},
        {130, 0, 0, "NO DEVICE", false},
        {224, 0, 0, "INVALID SRB", false},
        {225, 0, 0, "BUFFER ALIGNMENT", false},
        {229, 0, 0, "ASPI IS BUSY", false},
        {230, 0, 0, "BUFFER TOO BIG", false},
        // Codes no row knows.
        {4, 0, 4, "UNKNOWN", false},
        {4, 10, 0, "UNKNOWN", false},
        {4, 12, 0, "UNKNOWN", false},
        {4, HostStatusTransportFailure, 0, "UNKNOWN", false},
        {5, 0, 0, "UNKNOWN", false},
        {131, 0, 0, "UNKNOWN", false},
        {232, 0, 0, "UNKNOWN", false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the wanted value, so StatusText has to write the flag in both
        // directions and cannot pass by leaving it alone.
        bool busy = !c.busy;
        EXPECT_EQ(StatusText(std::uint8_t(c.status), std::uint8_t(c.host), std::uint8_t(c.target),
                             busy),
                  QString::fromLatin1(c.text))
            << c.status << "/" << c.host << "/" << c.target;
        EXPECT_EQ(busy, c.busy) << c.status << "/" << c.host << "/" << c.target;
    }
}

// The key picks the text and the additional code is appended in brackets if the length allows it.
// The flag bits count only while the key is 0, filemark first: 0xC0 has both upper bits set and
// gives FILEMARK, whereas 0x23 has key 3 and gives MEDIUM ERROR. Keys 9 and 12 have no text of
// their own and leave CHECK CONDITION. The top bit of the response code is ignored, so 0xF0 reads
// like 0x70.
TEST(ErrorText, SenseRefinesCheckCondition)
{
    struct Case {
        std::uint8_t code, byte2, asc, ascq, additional;
        const char *text;
    } cases[] = {
        // A pass-through failure without sense.
        {0x00, 0x00, 0x00, 0x00, 0, ""},
        {0x70, 0x02, 0x3A, 0x01, 10, "NOT READY (MEDIUM NOT PRESENT - TRAY CLOSED)"},
        {0x71, 0x05, 0x21, 0x02, 10, "ILLEGAL REQUEST (INVALID ADDRESS FOR WRITE)"},
        {0x70, 0xC0, 0x00, 0x00, 10, "FILEMARK (NO ADDITIONAL SENSE INFORMATION)"},
        {0x70, 0x40, 0x00, 0x00, 0, "END OF MEDIA"},
        {0x70, 0x20, 0x00, 0x00, 0, "ILLEGAL LENGTH"},
        {0x70, 0x00, 0x00, 0x00, 0, "NO ADDITIONAL SENSE INFORMATION"},
        // The incorrect-length bit does not change a non-zero key.
        {0x70, 0x23, 0x11, 0x00, 0, "MEDIUM ERROR"},
        {0x70, 0x09, 0x00, 0x00, 0, "CHECK CONDITION"},
        {0x70, 0x0C, 0x00, 0x00, 0, "CHECK CONDITION"},
        {0x70, 0x0A, 0x00, 0x00, 0, "COPYABORTED"},
        {0x70, 0x0F, 0x00, 0x00, 0, "RESERVED"},
        // Descriptor-format sense is not read.
        {0x72, 0x05, 0x24, 0x00, 10, "UNKNOWN (INVALID FIELD IN CDB)"},
        {0x72, 0x05, 0x24, 0x00, 0, "UNKNOWN"},
        // A pair the table lacks, in decimal.
        {0x70, 0x04, 0x2C, 0x01, 10, "HARDWARE ERROR (44,1)"},
        {0xF0, 0x06, 0x29, 0x00, 10, "UNIT ATTENTION (POWER ON, RESET, OR BUS DEVICE RESET OCCURRED)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorText(withSense(c.code, c.byte2, c.asc, c.ascq, c.additional)),
                  QString::fromLatin1(c.text))
            << int(c.code) << " " << int(c.byte2) << " " << int(c.asc) << "/" << int(c.ascq);
}

// The sense key refines only a check condition, but the additional code is appended to other
// statuses too. Byte 0 of the sense is not set here, so the length in byte 7 is what brings the
// code in.
TEST(ErrorText, OtherStatusesKeepTheirTextAndStillGetTheSenseCode)
{
    AspiExecuteRequest r = failed(4, 0, 8);
    r.sense[7] = 10;
    r.sense[12] = 0x04;
    r.sense[13] = 0x08;
    ScsiFailure f;
    ErrorText(r, f);
    EXPECT_EQ(f.LastError, QStringLiteral("TARGET BUSY (LOGICAL UNIT NOT READY, LONG WRITE IN PROGRESS)"));
    EXPECT_TRUE(f.TargetBusy);
    EXPECT_EQ(f.LastSense[12], 0x04);
    EXPECT_EQ(f.LastSense[13], 0x08);
}

TEST(ErrorText, KeepsAllThirtyThreeSenseBytes)
{
    AspiExecuteRequest r = withSense(0x70, 0x05, 0x24, 0x00, 10);
    // Index 32 is the last of the 33 bytes, so a copy that stopped short would lose this one.
    r.sense[32] = 0x5A;
    ScsiFailure f;
    // Left over from an earlier failure, as when a caller reuses the structure. ErrorText has to
    // clear it.
    f.TargetBusy = true;
    ErrorText(r, f);
    EXPECT_FALSE(f.TargetBusy);
    EXPECT_EQ(f.LastSense[32], 0x5A);
    EXPECT_EQ(f.LastSense[0], 0x70);
}

// The sizes are fixed on purpose: adding or removing a row means changing the 256, and also the 69
// if a first byte appears or vanishes.
TEST(SenseCodes, TableShape)
{
    const auto table = ascAscqTable();
    EXPECT_EQ(table.size(), 256u);
    std::set<int> ascs, keys;
    for (const AscAscqText &row : table) {
        ascs.insert(row.asc);
        // Both bytes are joined into one number, 0x04/0x08 giving 4 * 256 + 8 = 1032, so no two
        // different pairs share a key. insert reports false for a repeated pair, which would leave
        // two texts for one code.
        EXPECT_TRUE(keys.insert(row.asc * 256 + row.ascq).second) << int(row.asc) << "/" << int(row.ascq);
        const QString text = QString::fromLatin1(row.text);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, text.toUpper());
    }
    EXPECT_EQ(ascs.size(), 69u);
}

// A pair without a row comes back as its two numbers in decimal. The search does not fall back on
// the first byte: 0x3B/0x0D has a text, yet 0x3B/0x00 gives "59,0".
TEST(SenseCodes, LookUps)
{
    struct Case {
        std::uint8_t asc, ascq;
        const char *text;
    } cases[] = {
        {0x00, 0x00, "NO ADDITIONAL SENSE INFORMATION"},
        {0x04, 0x07, "LOGICAL UNIT NOT READY, OPERATION IN PROGRESS"},
        {0x08, 0x03, "LOGICAL UNIT COMMUNICATION CRC ERROR (ULTRA-DMA/32)"},
        {0x3B, 0x0D, "MEDIUM DESTINATION ELEMENT FULL"},
        {0x5D, 0xFF, "FAILURE PREDICTION THRESHOLD EXCEEDED (FALSE)"},
        {0x73, 0x06, "RMA/PMA IS ALMOST FULL"},
        {0x3B, 0x00, "59,0"},
        {0xFF, 0xFF, "255,255"},
        {0x74, 0x00, "116,0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(senseCodeText(c.asc, c.ascq), QString::fromLatin1(c.text));
}
