// The one way to fail: a code, with the system's reason or a detail, and
// its reason text from one table. A step that can fail returns an
// Expected: its value, or the Failure. The console builds its lines from a
// failure's step and reason (cli/console.h), in one place.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tallymap {

// What a failure stops, which the console's error line names.
enum class FailureStep {
  kNone,            // nothing a console line names (standard output itself)
  kOpenForReading,  // "Couldn't open ... for reading."
  kOpenForWriting,  // "Couldn't open ... for writing."
  kRead,            // "Couldn't read ..."
  kWrite,           // "Couldn't write ..."
};

// Every failure: its code, its step, and its reason text. An empty text is
// the system's reason for the failure's `error`; "%s" stands for its
// `detail`.
#define TALLYMAP_FAILURES(FAILURE)                                                                            \
  FAILURE(kMapNotOpened, kOpenForReading, "")                                                                 \
  FAILURE(kMapIsFolder, kOpenForReading, "is a folder; give its maps, e.g. %s")                               \
  FAILURE(kNoFileMatches, kOpenForReading, "no file matches %s")                                              \
  FAILURE(kMapNotRead, kRead, "")                                                                             \
  FAILURE(kMapShrank, kRead, "the file got shorter while it was read")                                        \
  FAILURE(kNotCompiled, kRead, "not a compiled map (%s)")                                                     \
  FAILURE(kHeaderCut, kRead, "compiled map header cut short")                                                 \
  FAILURE(kUnknownVersion, kRead, "IBSP version %s is not known")                                             \
  FAILURE(kNegativeOffset, kRead, "entity lump offset is negative (%s)")                                      \
  FAILURE(kNegativeLength, kRead, "entity lump length is negative (%s)")                                      \
  FAILURE(kLumpTooLong, kRead, "entity lump ends at byte %s, past the 2 GiB that a compiled map's offsets reach") \
  FAILURE(kLumpPastEnd, kRead, "entity lump past the end of the file")                                        \
  FAILURE(kFileEndsInLump, kRead, "the file ends before its entity lump does")                                \
  FAILURE(kArchivesNotBuilt, kRead, "this tallymap was built without zlib, and reads no archive")             \
  FAILURE(kMemberNotInflated, kRead, "its deflated data is broken (%s)")                                      \
  FAILURE(kArchiveNotKnown, kRead, "not a %s archive")                                                        \
  FAILURE(kArchiveNotAFile, kRead, "an archive is read where its bytes stand, and a pipe's cannot be")        \
  FAILURE(kArchiveCut, kRead, "the archive's directory is cut short (%s)")                                    \
  FAILURE(kMemberPastEnd, kRead, "%s lies past the archive's end")                                           \
  FAILURE(kMembersOverlap, kRead, "members overlap in the archive (%s)")                                      \
  FAILURE(kArchiveHoldsItself, kRead, "the archive holds itself (%s)")                                        \
  FAILURE(kMemberTooLarge, kRead, "%s is declared larger than 2 GiB")                                         \
  FAILURE(kMemberEncrypted, kRead, "%s is encrypted")                                                          \
  FAILURE(kMemberMethod, kRead, "%s is stored by a method that tallymap does not read")                      \
  FAILURE(kMemberBomb, kRead, "%s would inflate to more than 1000 times its stored size")                     \
  FAILURE(kMemberCrc, kRead, "%s fails its CRC-32")                                                            \
  FAILURE(kMemberSize, kRead, "%s inflates to another size than its archive says")                            \
  FAILURE(kOutputNotOpened, kOpenForWriting, "")                                                              \
  FAILURE(kOutputKeptOff, kOpenForWriting, "%s")                                                              \
  FAILURE(kOutputChanged, kOpenForWriting, "changed while it was opened")                                     \
  FAILURE(kOutputNotWritten, kWrite, "")                                                                      \
  FAILURE(kStandardOutputClosed, kNone, "closed")                                                             \
  FAILURE(kStandardOutputNotWritten, kNone, "")

#define TALLYMAP_FAILURE_CODE(code, step, reason) code,
enum class FailureCode { kNone, TALLYMAP_FAILURES(TALLYMAP_FAILURE_CODE) };
#undef TALLYMAP_FAILURE_CODE

struct Failure {
  FailureCode code = FailureCode::kNone;
  int error = 0;       // the system's reason, for a code whose text is the system's
  std::string detail;  // what "%s" in the code's text stands for

  Failure() = default;
  Failure(FailureCode failure_code, int system_error = 0, std::string what = "")
      : code(failure_code), error(system_error), detail(std::move(what)) {}
  explicit operator bool() const { return code != FailureCode::kNone; }
};

FailureStep failure_step(FailureCode code);
// The reason text: the code's, with its detail, or the system's for
// `error` (EIO when the system gave none).
std::string failure_reason(const Failure& failure);

// A value, or the failure that kept it from being had. A caller must look:
// a result that is dropped is a warning.
template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  Expected(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: and a failure is one
  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const Failure& failure() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// A step with no value: it succeeded, or here is why not.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failure_(std::move(failure)) {}  // NOLINT
  explicit operator bool() const { return !failure_; }
  const Failure& failure() const { return failure_; }

 private:
  Failure failure_;
};

using Done = Expected<void>;

}  // namespace tallymap
