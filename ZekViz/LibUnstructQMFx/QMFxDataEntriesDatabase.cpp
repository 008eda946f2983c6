// QMFxDatabase: typed data entries, binary or text, and the elements by which
// block documents name them.

#include "QMFxDatabase.h"

#include "QMFxAccess.h"
#include "QMFxDataEntriesText.h"
#include "QMOFile.h"
#include "ZipException.h"
#include "ZipTasks.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Text entries are formatted a piece of lines at a time: at least this many
// lines, or as many as fill this room.
constexpr long long kTextLinesPerPiece = 16384;
constexpr long long kTextPieceBytes = 512 * 1024;
// Most characters of a value with its separator: "-2147483648 ", and "%g"
// of a float ("-1.17549e-38 "): the room of a line is their sum.
constexpr int kTextIntBytes = 12;
constexpr int kTextFloatBytes = 13;

// Text entries are read a buffer at a time (ReadText): a line is parsed once
// the buffer holds what a message may quote from its start on (at most 45
// characters); no line may be longer than kTextMostLineBytes, and none holds
// more values than kTextMostValuesPerLine.
constexpr long long kTextQuotedBytes = 64;
constexpr std::size_t kTextMostLineBytes = std::size_t(1) << 20;
constexpr int kTextMostValuesPerLine = 32;

// Longest line of an int text entry, line feed excluded.
constexpr long long kMaxIntLineLength = 219;
constexpr int kMaxIntsPerLine = 20;

// What a reader takes of an entry, in bytes, for iExpected items (groups of
// iGroup values each): a binary entry of iValueBytes a value, with fewer than
// a group of bytes beyond them (ignored); a text entry of lines of at most
// llLineBytes, one more line than items. The writers' lines are far shorter
// (a float takes at most 13 characters); an entry beyond is refused unread.
constexpr long long kTextBytesPerValue = 32;
constexpr long long kIntLineBytes = kMaxIntLineLength + 1;
std::uint64_t EntriesBinaryBound(int iExpected, int iGroup, int iValueBytes)
{
    const std::uint64_t uItems = static_cast<std::uint64_t>(std::max(iExpected, 0)) + 1;
    return uItems * static_cast<std::uint64_t>(iGroup) * static_cast<std::uint64_t>(iValueBytes) - 1;
}
std::uint64_t EntriesTextBound(int iExpected, long long llLineBytes)
{
    return (static_cast<std::uint64_t>(std::max(iExpected, 0)) + 1) * static_cast<std::uint64_t>(llLineBytes);
}
constexpr long long EntriesFloatLineBytes(int iValues) { return (iValues + 1) * kTextBytesPerValue; }

bool IsTextEntry(const QMString& sName) { return QMFile::GetFileExtension(sName).Upper() == QMString(L".TXT"); }

// Up to iMaxChars bytes of the entry from p, one character each.
qdl::String Snippet(const char* p, const char* pEntryEnd, long long llMaxChars)
{
    return qdl::String::fromAscii(p, static_cast<size_t>(std::min<long long>(llMaxChars, pEntryEnd - p)));
}

qdl::String LineMessage(const char* szMessage, const QMString& sPath, const char* pLine, const char* pEntryEnd,
                        int iMaxChars)
{
    return qdl::String(szMessage).arg(QMFxShownEntryName(sPath)).arg(Snippet(pLine, pEntryEnd, iMaxChars));
}

// The line parser of N floats a line: a line whose first character is 'U'
// gives N times fUndefined; any other line must scan into N floats, else
// szMessage (%1 the path, %2 up to iSnippet characters from the line on) is
// logged. append(values) takes the N floats.
template <int N, class APPEND>
auto FloatLineParser(qdl::Logger* pLogger, const char* szMessage, int iSnippet, float fUndefined, APPEND append)
{
    return [=](const QMString& sPath, const char* pLine, const char* pLineEnd, const char* pEntryEnd) {
        float afValues[N];
        for (float& f : afValues)
            f = fUndefined;
        const bool bUndefined = pLine < pLineEnd && *pLine == 'U';
        if (!bUndefined && QMFxDataText::ScanFloats(pLine, pLineEnd, afValues, N) != N) {
            QDL_LOG_ERROR(pLogger, LineMessage(szMessage, sPath, pLine, pEntryEnd, iSnippet));
            return false;
        }
        append(static_cast<const float*>(afValues));
        return true;
    };
}

bool IsUndefinedTensor(const float* pf)
{
    for (int i = 0; i < 6; ++i) {
        if (QMIsUndefinedFloat(pf[i]))
            return true;
    }
    return false;
}

// n values "%g" separated by blanks into [p, pEnd); null when they do not fit.
char* FormatGs(char* p, char* pEnd, const float* pf, int n)
{
    for (int i = 0; i < n && p; ++i) {
        if (i > 0)
            *p++ = ' ';
        p = QMFxDataText::FormatFloatG(p, pEnd, pf[i]);
    }
    return p;
}

// The literal into [p, pEnd); null when it does not fit.
char* FormatLiteral(char* p, char* pEnd, const char* sz)
{
    const size_t n = std::strlen(sz);
    if (static_cast<size_t>(pEnd - p) < n)
        return nullptr;
    std::memcpy(p, sz, n);
    return p + n;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

QMString QMFxDatabase::GetDataFileName(const QMString& sName) const
{
    return sName + QMString(m_bAscii ? L".txt" : L".dat");
}

QMString QMFxDatabase::DataEntryPath(const QMString& sName) const
{
    return m_sFolder + QMFxAccess::PathSeparator() + GetDataFileName(sName);
}

bool QMFxDatabase::CheckCount(int iExpected, int iRead, const QMString& sPath, bool bTensors)
{
    if (iExpected == iRead)
        return true;
    const char* szMessage = bTensors ? "Number of specified tensors (%1) does not match number of tensors (%2) in '%3'"
                                     : "Number of specified items (%1) does not match number of items (%2) in '%3'";
    QDL_LOG_ERROR(m_logger.p(), qdl::String(szMessage).arg(iExpected).arg(iRead).arg(QMFxShownEntryName(sPath)));
    return false;
}

template <class ARRAY, class PARSE>
bool QMFxDatabase::ReadText(const QMString& sPath, ARRAY* pArray, int iExpected, int iGroup, std::uint64_t uMaxBytes,
                            const char* szReadError, PARSE parseLine)
{
    // The lines are parsed as the entry is decoded, a buffer at a time: a
    // line once the bytes hold its end and what a message may quote from its
    // start on (or the entry's end), so that the entry is never held whole.
    std::vector<char> pending;  // the bytes of the lines not parsed yet
    std::uint64_t uNumBytes = 0;
    bool bStarted = false, bRefused = false;
    const auto parseLines = [&](bool bEntryEnd) {
        const char* p = pending.data();
        const char* const pEnd = p + pending.size();
        while (p < pEnd) {
            const char* pLineFeed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
            if (!bEntryEnd && (!pLineFeed || pEnd - p < kTextQuotedBytes))
                break;
            const char* pLineEnd = pLineFeed ? pLineFeed : pEnd;
            if (pArray->GetNumItems() > INT_MAX - kTextMostValuesPerLine) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Entry '%1' holds more items than an array can count.")
                                                .arg(QMFxShownEntryName(sPath)));
                return false;
            }
            if (!parseLine(p, pLineEnd, pEnd))
                return false;
            p = pLineFeed ? pLineFeed + 1 : pEnd;
        }
        pending.erase(pending.begin(), pending.begin() + (p - pending.data()));
        if (pending.size() <= kTextMostLineBytes)
            return true;
        QDL_LOG_ERROR(m_logger.p(), qdl::String("A line of '%1' is longer than %2 bytes.")
                                        .arg(QMFxShownEntryName(sPath))
                                        .arg(static_cast<qdl::uint64>(kTextMostLineBytes)));
        return false;
    };
    const auto take = [&](const unsigned char* pData, std::size_t n) {
        if (!bStarted) {
            // Every value takes a character and a separator, so the entry
            // bounds what a count read from the container may reserve.
            bStarted = true;
            const long long llMaxValues = static_cast<long long>(std::min<std::uint64_t>(uNumBytes, LLONG_MAX - 1) + 1) / 2;
            const long long llReserve =
                std::min<long long>(std::min<long long>(iExpected, llMaxValues) * iGroup, INT_MAX);
            pArray->SetNumItems(0);
            if (llReserve > pArray->GetNumAllocated())
                pArray->Alloc(static_cast<int>(llReserve));
        }
        pending.insert(pending.end(), reinterpret_cast<const char*>(pData), reinterpret_cast<const char*>(pData) + n);
        bRefused = !parseLines(false);
        return !bRefused;
    };
    if (!m_pAccess->ReadDataPieces(sPath, uMaxBytes, &uNumBytes, take) || uNumBytes == 0) {
        if (!bRefused)
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szReadError));
        return false;
    }
    return parseLines(true);
}

template <class FORMATLINE>
bool QMFxDatabase::WriteText(const QMString& sPath, const char* szOpenError, const char* szLineError, int iNumLines,
                             int iMaxLineBytes, FORMATLINE formatLine)
{
    // Pieces of lines of about one length, as many as a multiple of the kit's
    // threads where the entry has several: each is formatted and deflated on
    // a worker, so that the threads finish together.
    const long long llLines = std::max(iNumLines, 0);
    const long long llLineRoom = static_cast<long long>(std::max(iMaxLineBytes, 0)) + 1;
    const long long llTarget = std::max(kTextLinesPerPiece, kTextPieceBytes / llLineRoom);
    long long llPieces = (llLines + llTarget - 1) / llTarget;
    if (llPieces > 1) {
        const long long llThreads = zipkit::TaskThreads();
        llPieces = (llPieces + llThreads - 1) / llThreads * llThreads;
    }
    const long long llPerPiece = llPieces > 0 ? (llLines + llPieces - 1) / llPieces : 0;
    if (llPerPiece > 0)
        llPieces = (llLines + llPerPiece - 1) / llPerPiece;
    // A piece's room: its lines at their longest and their line feeds.
    const size_t uRoom = static_cast<size_t>(llPerPiece * llLineRoom);
    // The lines of piece k into p: their end, or null when one does not fit.
    const auto formatPiece = [&](long long k, char* p) -> char* {
        const long long llEnd = std::min(llLines, (k + 1) * llPerPiece);
        for (long long i = k * llPerPiece; i < llEnd && p; ++i) {
            p = formatLine(static_cast<int>(i), p, p + iMaxLineBytes);
            if (p)
                *p++ = '\n';
        }
        return p;
    };
    if (llPieces <= 1) {
        std::unique_ptr<char[]> pText;
        try {
            pText.reset(new char[std::max<size_t>(uRoom, 1)]);
        } catch (const std::bad_alloc&) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szLineError));
            return false;
        }
        const char* pEnd = llPieces == 1 ? formatPiece(0, pText.get()) : pText.get();
        if (!pEnd) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szLineError));
            return false;
        }
        if (!m_pAccess->WriteDataRaw(sPath, pText.get(), static_cast<unsigned int>(pEnd - pText.get()), true)) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szOpenError));
            return false;
        }
        return true;
    }
    std::atomic<bool> bLineFailed(false);
    const auto source = [&](size_t k, unsigned char* pBuffer, size_t) -> size_t {
        char* p = reinterpret_cast<char*>(pBuffer);
        const char* pEnd = formatPiece(static_cast<long long>(k), p);
        if (!pEnd) {
            bLineFailed = true;
            zipkit::ZipException::Throw(zipkit::ZipException::generic, "A line of text did not fit its room.");
        }
        return static_cast<size_t>(pEnd - p);
    };
    if (!m_pAccess->AddPiecesEntry(sPath, static_cast<size_t>(llPieces), uRoom, source,
                                   "Could not add file '%1' to archive")) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(bLineFailed ? szLineError : szOpenError));
        return false;
    }
    return true;
}

template <class ARRAY, class BINARY, class PARSE>
bool QMFxDatabase::ReadEntry(const QMString& sName, ARRAY* pArray, int iExpected, int iGroup, int iValueBytes,
                             long long llLineBytes, const char* szBinaryError, const char* szReadError,
                             BINARY readBinary, PARSE parseLine)
{
    QDL_ASSERT(pArray);
    if (!pArray || !m_pAccess || !IsNameInFolder(sName))
        return false;
    const QMString sPath = EntryPath(sName);
    if (!IsTextEntry(sName)) {
        if (!readBinary(sPath, EntriesBinaryBound(iExpected, iGroup, iValueBytes))) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szBinaryError));
            return false;
        }
    } else if (!ReadText(sPath, pArray, iExpected, iGroup, EntriesTextBound(iExpected, llLineBytes), szReadError,
                         [&](const char* pLine, const char* pLineEnd, const char* pEntryEnd) {
                             return parseLine(sPath, pLine, pLineEnd, pEntryEnd);
                         })) {
        return false;
    }
    return CheckCount(iExpected, pArray->GetNumItems() / iGroup, sPath, iGroup > 1);
}

template <class BINARY, class FORMATLINE>
bool QMFxDatabase::WriteEntry(const QMString& sName, const char* szBinaryError, const char* szOpenError,
                              const char* szLineError, BINARY writeBinary, int iNumLines, int iMaxLineBytes,
                              FORMATLINE formatLine)
{
    if (!m_pAccess)
        return false;
    const QMString sPath = DataEntryPath(sName);
    if (m_bAscii) {
        if (!WriteText(sPath, szOpenError, szLineError, iNumLines, iMaxLineBytes, formatLine))
            return false;
    } else if (!writeBinary(sPath)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szBinaryError));
        return false;
    }
    m_asBlockEntries.Append(sPath);
    // A block written before in the other form (an append to a text file) keeps
    // no entry of its old data.
    const QMString sOther = m_sFolder + QMFxAccess::PathSeparator() + sName + QMString(m_bAscii ? L".dat" : L".txt");
    return m_pAccess->RemoveEntry(sOther);
}

// ---------------------------------------------------------------------------
// Readers

bool QMFxDatabase::ReadDataInt(const QMString& sName, QMIntArray* paiData, int iNumItems)
{
    return ReadEntry(
        sName, paiData, iNumItems, 1, 4, kIntLineBytes, "Could not read binary int data.",
        "Could not read ASCII int data",
        [&](const QMString& sPath, std::uint64_t uMaxBytes) { return m_pAccess->ReadDataInt(sPath, paiData, uMaxBytes); },
        [&](const QMString& sPath, const char* pLine, const char* pLineEnd, const char*) {
            // A longer line lies outside the format: refused like other damage.
            if (pLineEnd - pLine > kMaxIntLineLength) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("A line of '%1' is longer than 219 characters.")
                                                .arg(QMFxShownEntryName(sPath)));
                return false;
            }
            int aiValues[kMaxIntsPerLine];
            const int n = QMFxDataText::ScanInts(pLine, pLineEnd, aiValues, kMaxIntsPerLine);
            if (n == 0) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Could not read integer values '%1' from file '%2'")
                                                .arg(Snippet(pLine, pLineEnd, pLineEnd - pLine))
                                                .arg(QMFxShownEntryName(sPath)));
                return false;
            }
            for (int i = 0; i < n; ++i)
                paiData->Append(aiValues[i]);
            return true;
        });
}

bool QMFxDatabase::ReadDataFloat(const QMString& sName, QMFloatArray* pafData, int iNumItems)
{
    return ReadEntry(sName, pafData, iNumItems, 1, 4, EntriesFloatLineBytes(1), "Could not read binary float data.",
                     "Could not read ASCII float data",
                     [&](const QMString& sPath, std::uint64_t uMaxBytes) {
                         return m_pAccess->ReadDataFloat(sPath, pafData, uMaxBytes);
                     },
                     FloatLineParser<1>(m_logger.p(), "Could not read one float value in file '%1' (text: %2 ...)", 15,
                                        FLT_MAX, [&](const float* pf) { pafData->Append(pf[0]); }));
}

bool QMFxDatabase::ReadDataVector(const QMString& sName, QMVectorFloatArray* pavData, int iNumItems)
{
    // Undefined: the undefined vector of doubles, narrowed to float.
    return ReadEntry(sName, pavData, iNumItems, 1, 12, EntriesFloatLineBytes(3), "Could not read binary vector data.",
                     "Could not read ASCII vector data",
                     [&](const QMString& sPath, std::uint64_t uMaxBytes) {
                         return m_pAccess->ReadDataVectorFloat(sPath, pavData, uMaxBytes);
                     },
                     FloatLineParser<3>(m_logger.p(), "Could not read three float values in file '%1' (text: %2 ...)",
                                        45, std::numeric_limits<float>::infinity(),
                                        [&](const float* pf) { pavData->Append(QMVectorFloat(pf[0], pf[1], pf[2])); }));
}

bool QMFxDatabase::ReadDataTensor(const QMString& sName, QMFloatArray* pafData, int iNumTensors)
{
    return ReadEntry(sName, pafData, iNumTensors, 6, 4, EntriesFloatLineBytes(6), "Could not read binary tensor data.",
                     "Could not read ASCII tensor data",
                     [&](const QMString& sPath, std::uint64_t uMaxBytes) {
                         return m_pAccess->ReadDataFloat(sPath, pafData, uMaxBytes);
                     },
                     FloatLineParser<6>(m_logger.p(), "Could not read six float values in file '%1' (text: %2 ...)", 45,
                                        FLT_MAX, [&](const float* pf) {
                                            for (int i = 0; i < 6; ++i)
                                                pafData->Append(pf[i]);
                                        }));
}

bool QMFxDatabase::ReadData(const QMString& sName, QMUbyteArray* paubData, int iNumItems)
{
    return ReadEntry(
        sName, paubData, iNumItems, 1, 1, EntriesFloatLineBytes(1), "Could not read binary unsigned byte data.",
        "Could not read ASCII unsigned byte data",
        [&](const QMString& sPath, std::uint64_t uMaxBytes) { return m_pAccess->ReadData(sPath, paubData, uMaxBytes); },
        [&](const QMString& sPath, const char* pLine, const char* pLineEnd, const char* pEntryEnd) {
            int iValue = 0;
            const char* p = pLine;
            if (!QMFxDataText::ScanInt(&p, pLineEnd, &iValue)) {
                QDL_LOG_ERROR(m_logger.p(),
                              LineMessage("Could not read one unsigned byte value in file '%1' (text: %2 ...)", sPath,
                                          pLine, pEntryEnd, 4));
                return false;
            }
            if (iValue < 0 || iValue > 255) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Found value %1 (index %2) outside unsigned byte range.")
                                                .arg(iValue)
                                                .arg(paubData->GetNumItems()));
                return false;
            }
            paubData->Append(static_cast<unsigned char>(iValue));
            return true;
        });
}

// ---------------------------------------------------------------------------
// Writers

bool QMFxDatabase::WriteDataInt(const QMString& sName, const QMIntArray& aiData, unsigned int uiNumItemsPerLine)
{
    return WriteDataIntAdding(sName, aiData, 0, uiNumItemsPerLine);
}

bool QMFxDatabase::WriteDataIntAdding(const QMString& sName, const QMIntArray& aiData, int iAdd,
                                      unsigned int uiNumItemsPerLine)
{
    QDL_ASSERT_EXPR(uiNumItemsPerLine >= 1 && uiNumItemsPerLine <= kMaxIntsPerLine,
                    "uiNumItemsPerLine >= 1 && uiNumItemsPerLine <= 20");
    if (uiNumItemsPerLine > kMaxIntsPerLine) {
        QDL_LOG_ERROR(m_logger.p(),
                      qdl::String("Max number of items per line is 20, %1 were requested").arg(uiNumItemsPerLine));
        return false;
    }
    const int iPerLine = uiNumItemsPerLine == 0 ? 1 : static_cast<int>(uiNumItemsPerLine);
    const int n = aiData.GetNumItems();
    const int* pi = aiData.GetDataPointer();
    // The values with iAdd added as unsigned ints add, formatted as they go:
    // no copy of the array.
    const unsigned int uAdd = static_cast<unsigned int>(iAdd);
    const auto value = [pi, uAdd](int i) { return static_cast<int>(static_cast<unsigned int>(pi[i]) + uAdd); };
    // Full lines end in a blank; the values left over stand alone.
    const int iFullLines = iPerLine > 1 ? n / iPerLine : 0;
    const int iFullItems = iFullLines * iPerLine;
    return WriteEntry(
        sName, "CCould not write new file for binary int data.", "Could not open new file for ASCII int data.",
        "Could not write new file for ASCII int data.",
        [&](const QMString& sPath) {
            return iAdd == 0 ? m_pAccess->WriteDataInt(sPath, aiData) : m_pAccess->WriteDataIntAdding(sPath, aiData, iAdd);
        },
        iFullLines + (n - iFullItems), iPerLine * kTextIntBytes,
        [&](int iLine, char* p, char* pEnd) -> char* {
            if (iLine >= iFullLines)
                return QMFxDataText::FormatInt(p, pEnd, value(iFullItems + (iLine - iFullLines)));
            for (int i = iLine * iPerLine, iEnd = i + iPerLine; i < iEnd && p; ++i) {
                p = QMFxDataText::FormatInt(p, pEnd, value(i));
                if (p && p < pEnd)
                    *p++ = ' ';
                else
                    p = nullptr;
            }
            return p;
        });
}

bool QMFxDatabase::WriteDataFloat(const QMString& sName, const QMFloatArray& afData)
{
    const float* pf = afData.GetDataPointer();
    return WriteEntry(
        sName, "Error writing binary float data.", "Could not open new file for ASCII float data.",
        "Error writing ASCII float value.", [&](const QMString& sPath) { return m_pAccess->WriteDataFloat(sPath, afData); },
        afData.GetNumItems(), kTextFloatBytes, [&](int i, char* p, char* pEnd) {
            return QMIsUndefinedFloat(pf[i]) ? FormatLiteral(p, pEnd, "UNDEF")
                                             : QMFxDataText::FormatFloatG(p, pEnd, pf[i]);
        });
}

bool QMFxDatabase::WriteDataVector(const QMString& sName, const QMVectorFloatArray& avData)
{
    const QMVectorFloat* pv = avData.GetDataPointer();
    return WriteEntry(
        sName, "Error writing binary vector data.", "Could not open new file for ASCII vector data.",
        "Error writing ASCII vector value.",
        [&](const QMString& sPath) { return m_pAccess->WriteDataVectorAsFloat(sPath, avData); }, avData.GetNumItems(),
        3 * kTextFloatBytes, [&](int i, char* p, char* pEnd) {
            const QMVectorFloat& v = pv[i];
            const float af[3] = {v.x, v.y, v.z};
            return v.IsUndefined() ? FormatLiteral(p, pEnd, "UNDEF") : FormatGs(p, pEnd, af, 3);
        });
}

bool QMFxDatabase::WriteDataTensor(const QMString& sName, const QMFloatArray& afData)
{
    QDL_ASSERT_EXPR(afData.GetNumItems() % 6 == 0, "afData.GetNumItems() % 6 == 0");
    // Whole tensors only: a text line holds six floats.
    const int iNumTensors = afData.GetNumItems() / 6;
    const float* pf = afData.GetDataPointer();
    return WriteEntry(
        sName, "Error writing binary tensor data.", "Could not open new file for ASCII tensor data.",
        "Error writing ASCII tensor value.",
        [&](const QMString& sPath) { return m_pAccess->WriteDataFloat(sPath, afData); }, iNumTensors,
        6 * kTextFloatBytes, [&](int i, char* p, char* pEnd) {
            const float* pTensor = pf + 6 * static_cast<long long>(i);
            return IsUndefinedTensor(pTensor) ? FormatLiteral(p, pEnd, "UNDEF") : FormatGs(p, pEnd, pTensor, 6);
        });
}

bool QMFxDatabase::WriteData(const QMString& sName, const QMUbyteArray& aubData)
{
    const unsigned char* pub = aubData.GetDataPointer();
    return WriteEntry(
        sName, "Error writing binary unsigned byte data.", "Could not open new file for ASCII unsigned byte data.",
        "Error writing ASCII unsigned byte value.",
        [&](const QMString& sPath) { return m_pAccess->WriteData(sPath, aubData); }, aubData.GetNumItems(), 3,
        [&](int i, char* p, char* pEnd) { return QMFxDataText::FormatInt(p, pEnd, pub[i]); });
}

// ---------------------------------------------------------------------------
// File elements

bool QMFxDatabase::AddFileElement(qdl::XmlElement* pRoot, const QMString& sName, int iNumItems,
                                  const QMString& sIDsName) const
{
    qdl::XmlElement* pFile = pRoot ? pRoot->addChildElement(qdl::String("File"), qdl::String()) : nullptr;
    if (!pFile)
        return false;
    pFile->setAttributeString(qdl::String("Filename"), QMToQdlString(GetDataFileName(sName)));
    pFile->setAttributeInt(qdl::String("NumItems"), iNumItems);
    if (!sIDsName.IsBlank())
        pFile->setAttributeString(qdl::String("IDs"), QMToQdlString(GetDataFileName(sIDsName)));
    return true;
}

bool QMFxDatabase::AddNamedFileElement(qdl::XmlElement* pRoot, const QMString& sElementName, const QMString& sName,
                                       int iNumItems) const
{
    qdl::XmlElement* pFile = pRoot ? pRoot->addChildElement(QMToQdlString(sElementName), qdl::String()) : nullptr;
    if (!pFile)
        return false;
    pFile->setAttributeString(qdl::String("Filename"), QMToQdlString(GetDataFileName(sName)));
    pFile->setAttributeInt(qdl::String("NumItems"), iNumItems);
    return true;
}

bool QMFxDatabase::ReadFileElement(const qdl::XmlElement* pRoot, QMString* psFilename, int* piNumItems,
                                   QMString* psIDsName) const
{
    QDL_ASSERT(psFilename);
    QDL_ASSERT(pRoot);
    const qdl::XmlElement* pFile = pRoot && psFilename ? pRoot->firstChildElement(qdl::String("File")) : nullptr;
    if (!pFile)
        return false;
    *psFilename = QMFromQdlString(pFile->getAttributeString(qdl::String("Filename"), qdl::String()));
    if (psIDsName)
        *psIDsName = QMFromQdlString(pFile->getAttributeString(qdl::String("IDs"), qdl::String()));
    if (piNumItems)
        *piNumItems = pFile->getAttributeInt(qdl::String("NumItems"), -1);
    return !psFilename->IsBlank();
}

bool QMFxDatabase::ReadNamedFileElement(const qdl::XmlElement* pRoot, const QMString& sElementName,
                                        QMString* psFilename, int* piNumItems) const
{
    QDL_ASSERT(psFilename);
    QDL_ASSERT(pRoot);
    const qdl::XmlElement* pFile =
        pRoot && psFilename ? pRoot->firstChildElement(QMToQdlString(sElementName)) : nullptr;
    if (!pFile)
        return false;
    *psFilename = QMFromQdlString(pFile->getAttributeString(qdl::String("Filename"), qdl::String()));
    if (piNumItems)
        *piNumItems = pFile->getAttributeInt(qdl::String("NumItems"), -1);
    return !psFilename->IsBlank();
}
