// QMFxDatabase: typed data entries, binary or text, and the elements by which
// block documents name them.

#include "QMFxDatabase.h"

#include "QMFxAccess.h"
#include "QMFxDataEntriesText.h"
#include "QMOFile.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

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
    return qdl::String(szMessage).arg(QMToQdlString(sPath)).arg(Snippet(pLine, pEntryEnd, iMaxChars));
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

// The nextLine of a text writer that gives item i its own line,
// format(i, &line), for i = 0 .. n - 1.
template <class FORMAT>
auto LinePerItem(int n, FORMAT format)
{
    return [n, format, i = 0](std::string* psLine) mutable {
        if (i >= n)
            return false;
        format(i++, psLine);
        return true;
    };
}

void AppendGs(std::string* ps, const float* pf, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            *ps += ' ';
        QMFxDataText::AppendG(ps, static_cast<double>(pf[i]));
    }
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
    QDL_LOG_ERROR(m_logger.p(), qdl::String(szMessage).arg(iExpected).arg(iRead).arg(QMToQdlString(sPath)));
    return false;
}

template <class ARRAY, class PARSE>
bool QMFxDatabase::ReadText(const QMString& sPath, ARRAY* pArray, int iExpected, int iGroup, std::uint64_t uMaxBytes,
                            const char* szReadError, PARSE parseLine)
{
    QMFxZipRawData rawData;
    if (!m_pAccess->ReadDataRaw(sPath, &rawData, uMaxBytes) || rawData.GetNumBytes() == 0) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szReadError));
        return false;
    }
    const char* p = reinterpret_cast<const char*>(rawData.GetData());
    const char* const pEnd = p + rawData.GetNumBytes();
    // Every value takes a character and a separator, so the entry bounds what
    // a count read from the container may reserve.
    const long long llMaxValues = (static_cast<long long>(rawData.GetNumBytes()) + 1) / 2;
    const long long llReserve = std::min<long long>(std::min<long long>(iExpected, llMaxValues) * iGroup, INT_MAX);
    pArray->SetNumItems(0);
    if (llReserve > pArray->GetNumAllocated())
        pArray->Alloc(static_cast<int>(llReserve));
    while (p < pEnd) {
        const char* pLineFeed = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
        const char* pLineEnd = pLineFeed ? pLineFeed : pEnd;
        if (!parseLine(p, pLineEnd, pEnd))
            return false;
        p = pLineFeed ? pLineFeed + 1 : pEnd;
    }
    return true;
}

template <class NEXTLINE>
bool QMFxDatabase::WriteText(const QMString& sPath, const char* szOpenError, const char* szLineError,
                             NEXTLINE nextLine)
{
    if (!m_pAccess->OpenNewFile(sPath)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szOpenError));
        return false;
    }
    std::string sLine;
    for (sLine.clear(); nextLine(&sLine); sLine.clear()) {
        sLine += '\n';
        if (!m_pAccess->WriteNewFile(QMString(sLine.c_str()))) {
            QDL_LOG_ERROR(m_logger.p(), qdl::String(szLineError));
            return false;
        }
    }
    return m_pAccess->CloseNewFile();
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

template <class BINARY, class NEXTLINE>
bool QMFxDatabase::WriteEntry(const QMString& sName, const char* szBinaryError, const char* szOpenError,
                              const char* szLineError, BINARY writeBinary, NEXTLINE nextLine)
{
    if (!m_pAccess)
        return false;
    const QMString sPath = DataEntryPath(sName);
    if (m_bAscii)
        return WriteText(sPath, szOpenError, szLineError, nextLine);
    if (!writeBinary(sPath)) {
        QDL_LOG_ERROR(m_logger.p(), qdl::String(szBinaryError));
        return false;
    }
    return true;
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
                                                .arg(QMToQdlString(sPath)));
                return false;
            }
            int aiValues[kMaxIntsPerLine];
            const int n = QMFxDataText::ScanInts(pLine, pLineEnd, aiValues, kMaxIntsPerLine);
            if (n == 0) {
                QDL_LOG_ERROR(m_logger.p(), qdl::String("Could not read integer values '%1' from file '%2'")
                                                .arg(Snippet(pLine, pLineEnd, pLineEnd - pLine))
                                                .arg(QMToQdlString(sPath)));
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
    QDL_ASSERT_EXPR(uiNumItemsPerLine >= 1 && uiNumItemsPerLine <= kMaxIntsPerLine,
                    "uiNumItemsPerLine >= 1 && uiNumItemsPerLine <= 20");
    if (uiNumItemsPerLine > kMaxIntsPerLine) {
        QDL_LOG_ERROR(m_logger.p(),
                      qdl::String("Max number of items per line is 20, %1 were requested").arg(uiNumItemsPerLine));
        return false;
    }
    const int iPerLine = uiNumItemsPerLine == 0 ? 1 : static_cast<int>(uiNumItemsPerLine);
    const int n = aiData.GetNumItems();
    int i = 0;
    return WriteEntry(
        sName, "CCould not write new file for binary int data.", "Could not open new file for ASCII int data.",
        "Could not write new file for ASCII int data.",
        [&](const QMString& sPath) { return m_pAccess->WriteDataInt(sPath, aiData); },
        [&](std::string* psLine) {
            if (i >= n)
                return false;
            // Full lines end in a blank; the values left over stand alone.
            if (iPerLine > 1 && n - i >= iPerLine) {
                for (const int iEnd = i + iPerLine; i < iEnd; ++i) {
                    QMFxDataText::AppendInt(psLine, aiData[i]);
                    *psLine += ' ';
                }
            } else {
                QMFxDataText::AppendInt(psLine, aiData[i++]);
            }
            return true;
        });
}

bool QMFxDatabase::WriteDataIntAdding(const QMString& sName, const QMIntArray& aiData, int iAdd,
                                      unsigned int uiNumItemsPerLine)
{
    if (iAdd == 0)
        return WriteDataInt(sName, aiData, uiNumItemsPerLine);
    if (m_bAscii) {
        // Text is formatted from an array of the values.
        QMIntArray aiAdded(aiData);
        int* piValues = aiAdded.GetDataPointer();
        for (int i = 0; i < aiAdded.GetNumItems(); ++i)
            piValues[i] = static_cast<int>(static_cast<unsigned int>(piValues[i]) + static_cast<unsigned int>(iAdd));
        return WriteDataInt(sName, aiAdded, uiNumItemsPerLine);
    }
    return WriteEntry(
        sName, "CCould not write new file for binary int data.", "", "",
        [&](const QMString& sPath) { return m_pAccess->WriteDataIntAdding(sPath, aiData, iAdd); },
        [](std::string*) { return false; });
}

bool QMFxDatabase::WriteDataFloat(const QMString& sName, const QMFloatArray& afData)
{
    return WriteEntry(
        sName, "Error writing binary float data.", "Could not open new file for ASCII float data.",
        "Error writing ASCII float value.", [&](const QMString& sPath) { return m_pAccess->WriteDataFloat(sPath, afData); },
        LinePerItem(afData.GetNumItems(), [&](int i, std::string* psLine) {
            if (QMIsUndefinedFloat(afData[i]))
                *psLine = "UNDEF";
            else
                QMFxDataText::AppendG(psLine, static_cast<double>(afData[i]));
        }));
}

bool QMFxDatabase::WriteDataVector(const QMString& sName, const QMVectorFloatArray& avData)
{
    return WriteEntry(
        sName, "Error writing binary vector data.", "Could not open new file for ASCII vector data.",
        "Error writing ASCII vector value.",
        [&](const QMString& sPath) { return m_pAccess->WriteDataVectorAsFloat(sPath, avData); },
        LinePerItem(avData.GetNumItems(), [&](int i, std::string* psLine) {
            const QMVectorFloat& v = avData[i];
            const float af[3] = {v.x, v.y, v.z};
            if (v.IsUndefined())
                *psLine = "UNDEF";
            else
                AppendGs(psLine, af, 3);
        }));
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
        [&](const QMString& sPath) { return m_pAccess->WriteDataFloat(sPath, afData); },
        LinePerItem(iNumTensors, [&](int i, std::string* psLine) {
            const float* pTensor = pf + 6 * static_cast<long long>(i);
            if (IsUndefinedTensor(pTensor))
                *psLine = "UNDEF";
            else
                AppendGs(psLine, pTensor, 6);
        }));
}

bool QMFxDatabase::WriteData(const QMString& sName, const QMUbyteArray& aubData)
{
    return WriteEntry(
        sName, "Error writing binary unsigned byte data.", "Could not open new file for ASCII unsigned byte data.",
        "Error writing ASCII unsigned byte value.",
        [&](const QMString& sPath) { return m_pAccess->WriteData(sPath, aubData); },
        LinePerItem(aubData.GetNumItems(),
                    [&](int i, std::string* psLine) { QMFxDataText::AppendInt(psLine, aubData[i]); }));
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
