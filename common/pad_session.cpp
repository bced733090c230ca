// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pad_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/conversion_messages.h"
#include "common/pad_messages.h"
#include "common/text_model.h"
#include "common/wipe.h"
#include "engine/check_groups.h"
#include "engine/combine.h"
#include "engine/conversion_table.h"

namespace {

bool Skipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The failing character as written: a whole UTF-8 sequence where the input is UTF-8 and one
// stands there, else the code page 1252 byte, in UTF-8.
std::string CharacterAt(std::string_view piece, std::size_t at, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data()) + at;
    const auto* end = reinterpret_cast<const unsigned char*>(piece.data()) + piece.size();
    if (utf8) {
        char32_t cp = 0;
        const int length = Utf8Sequence(p, end, cp);
        if (length > 0) {
            return std::string(piece.substr(at, static_cast<std::size_t>(length)));
        }
    }
    return Cp1252ToUtf8(piece.substr(at, 1));
}

// Whether this user may change the file: by the permission bits of the class the user falls in
// (so that a pad the user made read-only stays unchanged, even for the administrator, who may
// write anything), and by the system's own judgement (access control lists, read-only mounts).
bool MayWrite(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return true;  // opening it reports why
    }
    const uid_t user = ::geteuid();
    bool bits = false;
    if (status.st_uid == user) {
        bits = (status.st_mode & S_IWUSR) != 0;
    } else if (user == 0) {
        bits = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    } else if (status.st_gid == ::getegid()) {
        bits = (status.st_mode & S_IWGRP) != 0;
    } else {
        bits = (status.st_mode & S_IWOTH) != 0;
    }
    return bits && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Digits read beyond what the pad can cover, so that a cipher a little too long is told by how
// much, as one that fits is.
constexpr std::size_t kLengthSlack = std::size_t{1} << 20;

std::size_t CheckKeyDigits(const Pad& pad) {
    return HasCheckGroups(pad) ? kCheckKeyDigits : 0;
}

std::size_t CheckDigitCount(const Pad& pad) {
    return HasCheckGroups(pad) ? kCheckDigits : 0;
}

std::string Combined(std::string_view base, std::string_view key, OperationDirection direction) {
    std::string result;
    result.reserve(base.size());
    CombineByPosition(base, key, NumberFormat::Decimal, direction, result);
    return result;
}

}  // namespace

CipherInput::CipherInput(bool utf8, std::size_t limit) : utf8_(utf8), limit_(limit) {}

bool CipherInput::Feed(std::string_view piece) {
    if (!fault_.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c >= '0' && c <= '9') {
            if (digits_.size() == limit_) {
                fault_ = CipherTooLongMessage();
                return false;
            }
            digits_.push_back(c);
            continue;
        }
        if (!Skipped(c)) {
            const ConversionOutcome outcome{.kind = ConversionOutcome::Kind::NotADigit,
                                            .character = static_cast<unsigned char>(c),
                                            .position = fed_ + i + 1};
            fault_ = ConversionMessage(outcome, ShownCharacter(CharacterAt(piece, i, utf8_)));
            return false;
        }
        ++shift_;
        if (gaps_.empty() || gaps_.back().first != digits_.size()) {
            gaps_.push_back({digits_.size(), shift_});
        } else {
            gaps_.back().shift = shift_;
        }
    }
    fed_ += piece.size();
    return true;
}

std::uint64_t CipherInput::PlaceOf(std::size_t index) const {
    const auto after =
        std::upper_bound(gaps_.begin(), gaps_.end(), index,
                         [](std::size_t i, const Gap& gap) { return i < gap.first; });
    const std::uint64_t shift = after == gaps_.begin() ? 0 : std::prev(after)->shift;
    return index + shift + 1;
}

PadSession::PadSession(std::optional<PadTransaction> file, std::optional<UsedSheetRegister> used,
                       Pad pad, std::string fault, std::vector<std::uint32_t> listed)
    : file_(std::move(file)),
      register_(std::move(used)),
      pad_(std::move(pad)),
      fault_(std::move(fault)),
      listed_(std::move(listed)) {}

PadSession PadSession::Open(const std::string& path, Use use) {
    // Opened first, so that a pad others could read, change or swap is refused as such, before
    // whether this user may write it is asked; nothing is taken before either.
    PadTransaction file = PadTransaction::Open(path);
    if (use == Use::Take && !MayWrite(path)) {
        throw PadFileError(PadNotWritableMessage(path), EACCES);
    }
    Pad pad;
    const PadReadOutcome read = ParsePad(file.Text(), pad);
    if (read.kind != PadReadOutcome::Kind::Read) {
        return PadSession(std::move(file), std::nullopt, Pad{}, PadReadMessage(read), {});
    }
    // A pad without a head line has no identity to register its sheets by.
    std::optional<UsedSheetRegister> used;
    std::vector<std::uint32_t> listed;
    if (HasCheckGroups(pad)) {
        used.emplace(UsedSheetRegister::Open());
        listed = used->Listed(pad);
    }
    return PadSession(std::move(file), std::move(used), std::move(pad), {}, std::move(listed));
}

std::size_t PadSession::MessageDigitLimit() const {
    const std::size_t digits = CountUnused(pad_, pad_.copy).digits;
    return digits > CheckKeyDigits(pad_) ? digits - CheckKeyDigits(pad_) : 0;
}

std::size_t PadSession::CipherDigitLimit() const {
    const std::size_t digits = CountUnused(pad_, PartnerBook(pad_.copy)).digits;
    return kPadGroupLength + CheckDigitCount(pad_) +
           (digits > CheckKeyDigits(pad_) ? digits - CheckKeyDigits(pad_) : 0) + kLengthSlack;
}

// The sheets the register lists that the pad still has unused (a pad put back from a backup):
// used from now on, and said so.
std::vector<std::string> PadSession::MarkListedSheets() {
    std::vector<std::string> notes;
    for (const std::uint32_t indicator : listed_) {
        for (PadSheet& sheet : pad_.sheets) {
            if (sheet.indicator == indicator && !sheet.used) {
                sheet.used = true;
                Wipe(sheet.digits);
                notes.push_back(ListedSheetSkippedMessage(indicator));
            }
        }
    }
    return notes;
}

void PadSession::Burn(const PadSelection& selection) {
    std::vector<std::uint32_t> indicators;
    for (const std::size_t i : selection.sheets) {
        indicators.push_back(pad_.sheets[i].indicator);
    }
    // The register first: once a sheet stands there it never serves again, whatever happens to
    // the pad's rewrite.
    if (register_) {
        register_->Add(pad_, indicators);
    }
    MarkSheetsUsed(pad_, selection);
    std::string text;
    const WipeOnExit wipeText(text);
    WritePadText(pad_, text);
    file_->Replace(text);
}

PadEncryption PadSession::Encrypt(std::string_view message, std::string_view unmapped) {
    PadEncryption result;
    if (!fault_.empty()) {
        result.error = fault_;
        return result;
    }
    std::string digits;
    if (const ConversionOutcome outcome = EncodeText(message, digits);
        outcome.kind != ConversionOutcome::Kind::Done) {
        const char failing = static_cast<char>(outcome.character);
        result.error =
            ConversionMessage(outcome, ShownCharacter(Cp1252ToUtf8(std::string_view(&failing, 1))));
        return result;
    }
    if (!unmapped.empty()) {
        const ConversionOutcome outcome{.kind = ConversionOutcome::Kind::NoCode,
                                        .position = message.size() + 1};
        result.error = ConversionMessage(outcome, ShownCharacter(unmapped));
        return result;
    }
    if (digits.empty()) {
        result.error = EmptyMessageMessage();
        return result;
    }
    result.notes = MarkListedSheets();
    const PadSelection selection =
        SelectSheetsToEncrypt(pad_, CheckKeyDigits(pad_) + digits.size());
    if (selection.kind != PadSelection::Kind::Taken) {
        result.error = EncryptSelectionMessage(selection, pad_.copy);
        result.notes.clear();
        return result;
    }
    std::string key;
    const WipeOnExit wipeKey(key);
    AppendKeyDigits(pad_, selection, key);
    const std::string_view codeKey = std::string_view(key).substr(0, CheckKeyDigits(pad_));
    const std::string_view messageKey = std::string_view(key).substr(codeKey.size());
    std::string cipher = IndicatorText(pad_.sheets[selection.sheets.front()].indicator);
    const std::string body = Combined(digits, messageKey, OperationDirection::Addition);
    cipher += body;
    if (HasCheckGroups(pad_)) {
        cipher += CheckValue(body, codeKey);
    }
    // Burnt before any cipher leaves: whatever fails afterwards, these sheets never serve again.
    Burn(selection);
    result.cipher = CipherLines(cipher);
    return result;
}

PadDecryption PadSession::Decrypt(const CipherInput& input) {
    PadDecryption result;
    decrypted_.reset();
    if (!fault_.empty()) {
        result.error = fault_;
        return result;
    }
    if (!input.Fault().empty()) {
        result.error = input.Fault();
        return result;
    }
    const std::string_view all = input.Digits();
    if (all.size() < kPadGroupLength) {
        result.error = NoIndicatorMessage();
        return result;
    }
    const std::uint32_t indicator = *ParseIndicator(all.substr(0, kPadGroupLength));
    std::vector<std::string> notes = MarkListedSheets();
    // The sheet first: an unknown, used or own sheet says more than the cipher's length.
    if (const PadSelection sheet = SelectSheetsToDecrypt(pad_, indicator, 0);
        sheet.kind != PadSelection::Kind::Taken) {
        result.error = DecryptSelectionMessage(sheet, indicator);
        return result;
    }
    if (all.size() <= kPadGroupLength + CheckDigitCount(pad_)) {
        result.error = NoCipherMessage(HasCheckGroups(pad_));
        return result;
    }
    const std::string_view body =
        all.substr(kPadGroupLength, all.size() - kPadGroupLength - CheckDigitCount(pad_));
    const std::string_view check = all.substr(kPadGroupLength + body.size());
    const PadSelection selection =
        SelectSheetsToDecrypt(pad_, indicator, CheckKeyDigits(pad_) + body.size());
    if (selection.kind != PadSelection::Kind::Taken) {
        result.error = DecryptSelectionMessage(selection, indicator);
        return result;
    }
    std::string key;
    const WipeOnExit wipeKey(key);
    AppendKeyDigits(pad_, selection, key);
    const std::string_view codeKey = std::string_view(key).substr(0, CheckKeyDigits(pad_));
    const std::string_view messageKey = std::string_view(key).substr(codeKey.size());
    if (HasCheckGroups(pad_) && CheckValue(body, codeKey) != check) {
        result.error = CheckGroupsMismatchMessage();
        return result;
    }
    const std::string plain = Combined(body, messageKey, OperationDirection::Subtraction);
    std::string text;
    ConversionOutcome outcome = DecodeDigits(plain, text);
    if (outcome.kind != ConversionOutcome::Kind::Done) {
        // Named where the user sees it: the cipher digit's place in the input.
        const std::size_t index = std::min<std::size_t>(outcome.position, body.size());
        outcome.position = input.PlaceOf(kPadGroupLength + (index == 0 ? 0 : index - 1));
        result.error = ConversionMessage(outcome, {});
        return result;
    }
    result.text = std::move(text);
    result.notes = std::move(notes);
    decrypted_ = selection;
    return result;
}

void PadSession::BurnDecrypted() {
    if (decrypted_) {
        const PadSelection selection = std::move(*decrypted_);
        decrypted_.reset();
        Burn(selection);
    }
}

std::vector<std::uint32_t> PadSession::DecryptedSheets() const {
    std::vector<std::uint32_t> indicators;
    if (decrypted_) {
        for (const std::size_t i : decrypted_->sheets) {
            indicators.push_back(pad_.sheets[i].indicator);
        }
    }
    return indicators;
}

std::string PadSession::Summary() const {
    // What the register lists counts as used, whatever the file says.
    Pad counted = pad_;
    for (const std::uint32_t indicator : listed_) {
        for (PadSheet& sheet : counted.sheets) {
            if (sheet.indicator == indicator) {
                sheet.used = true;
                Wipe(sheet.digits);
            }
        }
    }
    std::string text = PadSummaryText(counted);
    for (PadSheet& sheet : counted.sheets) {
        Wipe(sheet.digits);
    }
    return text;
}

PadSession::PadSession(PadSession&& other) noexcept = default;

PadSession::~PadSession() {
    for (PadSheet& sheet : pad_.sheets) {
        Wipe(sheet.digits);
    }
}

void PadSession::Close() {
    register_.reset();
    file_.reset();
}

std::string CipherLines(std::string_view digits) {
    std::string text;
    text.reserve(digits.size() + digits.size() / kPadGroupLength + 1);
    AppendDigitLines(digits, text);
    return text;
}
