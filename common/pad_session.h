// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One message with a key pad, from text to cipher and back, for the window and quorvel-stream
// alike: the pad locked and read, the user's register of used sheets, the sender's and the
// receiver's rule, the check groups, and the sheets burnt in the pad and the register. The
// faces only read their input and show the outcome, so that both give the same cipher for the
// same pad and the same text for the same cipher.
//
// A cipher is the indicator group, the cipher digits and (for a pad with a head line) the 15
// check digits, in groups of five, ten groups to a line. The sender's sheets are burnt before
// the cipher leaves; the receiver's only once the cipher has checked and its text is out, so
// that a copying slip can be corrected and tried again. Messages are German (UTF-8).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/pad_file.h"
#include "common/used_sheet_register.h"
#include "engine/pad.h"

// The digits of a cipher as received: blanks, tabs and line breaks are skipped, anything else
// is refused with its place. Fed in pieces; holds no more than `limit` digits (more is refused
// as too long), so that no input, however long, fills the memory.
class CipherInput {
  public:
    // `utf8`: the input's characters are UTF-8 (quorvel-stream), else code page 1252 (a box).
    CipherInput(bool utf8, std::size_t limit);

    // Takes the next piece of input; false once the input is refused.
    bool Feed(std::string_view piece);

    const std::string& Digits() const { return digits_; }
    // Why the input is refused; empty while it is not.
    const std::string& Fault() const { return fault_; }
    // The 1-based place in the input of the digit at `index` of Digits().
    std::uint64_t PlaceOf(std::size_t index) const;

  private:
    bool utf8_;
    std::size_t limit_;
    std::string digits_;
    std::string fault_;
    std::uint64_t fed_ = 0;
    // Where the input skipped characters: from digit `first` on, the place is `index + shift`.
    struct Gap {
        std::size_t first;
        std::uint64_t shift;
    };
    std::vector<Gap> gaps_;
    std::uint64_t shift_ = 0;
};

struct PadEncryption {
    std::string error;               // why nothing was taken; empty when the cipher is made
    std::string cipher;              // the cipher's lines, each ended by LF
    std::vector<std::string> notes;  // what the user should know besides
};

struct PadDecryption {
    std::string error;               // why the cipher gives no text; empty when it does
    std::string text;                // code page 1252, as the conversion table gives it
    std::vector<std::string> notes;  // what the user should know besides
};

class PadSession {
  public:
    enum class Use { Read, Take };

    // Locks and reads the pad (a pad to Take from must be one the user may write: refused
    // before anything is taken), then reads the register. Throws PadFileError or bad_alloc.
    static PadSession Open(const std::string& path, Use use = Use::Take);

    PadSession(PadSession&& other) noexcept;
    PadSession& operator=(PadSession&&) = delete;
    PadSession(const PadSession&) = delete;
    PadSession& operator=(const PadSession&) = delete;
    ~PadSession();  // wipes the sheets' key digits

    // The pad text's fault ("Zeile 7 des Blocks: ..."); empty when the pad reads.
    const std::string& Fault() const { return fault_; }
    const Pad& Sheets() const { return pad_; }

    // The most digits a message may have, with the unused sheets of the book this copy sends
    // with; and how many digits of a cipher to read at most: what the partner's book can cover
    // (indicator and check groups included) and a mebibyte, to tell by how much it is too long.
    std::size_t MessageDigitLimit() const;
    std::size_t CipherDigitLimit() const;

    // Converts `message` (code page 1252), takes the sheets by the sender's rule and burns them
    // in the register and the pad, durably, before the cipher is returned. `unmapped`: a
    // character the reader could not put into code page 1252, which stopped it after the
    // message (as written, UTF-8). Throws PadFileError when the pad cannot be rewritten.
    PadEncryption Encrypt(std::string_view message, std::string_view unmapped = {});

    // Checks the cipher and converts it back; nothing is burnt yet. After a text, BurnDecrypted
    // burns the sheets it took.
    PadDecryption Decrypt(const CipherInput& cipher);
    void BurnDecrypted();
    // The indicators of the sheets the last Decrypt took and BurnDecrypted has yet to burn.
    std::vector<std::uint32_t> DecryptedSheets() const;

    // A pad's summary for `pad info`, lines ended by LF.
    std::string Summary() const;

    // Lets the pad and the register go, so that others can take sheets.
    void Close();

  private:
    PadSession(std::optional<PadTransaction> file, std::optional<UsedSheetRegister> used, Pad pad,
               std::string fault, std::vector<std::uint32_t> listed);
    std::vector<std::string> MarkListedSheets();
    void Burn(const PadSelection& selection);

    std::optional<PadTransaction> file_;
    std::optional<UsedSheetRegister> register_;
    Pad pad_;
    std::string fault_;
    std::vector<std::uint32_t> listed_;  // sheets the register lists for this copy
    std::optional<PadSelection> decrypted_;
};

// The cipher's digits in groups of five, ten groups to a line, each line ended by LF.
std::string CipherLines(std::string_view digits);
