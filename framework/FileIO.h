// The file service: search folders, the install folder and the optical drives,
// plain opens for the C library (every XML document goes through Open), data
// files opened as owned streams, and the recorded names of opened files. Its
// static members also read and write the shared XML value forms.
#pragma once

#include "framework/ManagedStream.h"
#include "framework/Singleton.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class zuSet;
struct D3DXVECTOR2;
struct D3DXVECTOR3;
struct D3DXQUATERNION;

// OpenStream flag: open in binary mode (text mode drops the CR of CR LF).
#define ZU_FILE_BINARY 0x1

class zuFileIO : public zuSingleton<zuFileIO> {
public:
    zuFileIO();
    virtual ~zuFileIO();

    static zuFileIO* GetInstance() { return GetSingleton(); }

    bool SetInstallInfo(const std::string& keyName, const std::string& installTypeValue,
                        const std::string& installFolderValue, const std::string& minimalInstallFolderValue,
                        const std::string& extraFolder, bool useExtraFolder, bool recordNames);
    void GetRegAndPathInformation();

    void AddSearchPath(const std::string& folder);
    void RemoveSearchPath(const std::string& folder);

    // While a batch of reads is open (a world loading), the names looked up
    // are remembered, found or not, and asked of the file system once: a
    // loaded site names the same few hundred files thousands of times. The
    // batch forgets them all when the service opens a file for writing and
    // when the outermost batch closes. Batches nest.
    class ReadBatch {
    public:
        ReadBatch();
        ~ReadBatch();
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;
    };
    // A number that names the open batch (0 when none is open): what was read
    // under one number may be reused while the number stays the same. Files
    // changed through the service give the batch a new number.
    static uint32_t GetReadBatch();
    // Files were made, replaced or removed: an open batch forgets the names
    // it remembers and takes a new number.
    static void FilesChanged();
    // A function called (on the closing or changing thread, with no lock held)
    // when the outermost batch closes and when files change: a cache that
    // keeps things for the open batch lets them go then. Added once.
    static void AddBatchEndListener(void (*listener)());

    // The system's find-first-file succeeds (wildcards allowed).
    static bool FileFound(const std::string& path);
    // stat succeeds with a non-zero mode; folders count.
    static bool FileExists(const std::string& path);
    // A plain C library open relative to the working folder, without search.
    // Null for a null or empty name or when the file cannot be opened.
    static FILE* Open(const char* name, const char* mode);

    // Reads an XML document from a file opened with Open, as the parser's own
    // file reader does; a document nested deeper than the game's files ever
    // are is refused with a log line before it is parsed.
    static bool LoadXmlDocument(FILE* file, const std::string& name, TiXmlDocument& document);

    void RecordFile(const std::string& name);
    // Searches along every place and opens what it finds; a file found nowhere
    // gives a stream whose reads fail.
    zuManagedStream OpenStream(const std::string& name, int flags);
    // The same search; the candidate found exactly as tested, or "".
    std::string FindFile(const std::string& name);

    const std::list<std::string>& GetSearchPaths() const { return m_SearchPaths; }
    const std::vector<std::string>& GetOpticalDrives() const { return m_OpticalDrives; }
    const std::map<int32_t, std::string>& GetRecordedFiles() const { return m_RecordedNames; }
    int32_t GetInstallType() const { return m_InstallType; }
    const std::string& GetInstallFolder() const { return m_InstallFolder; }

    // --- the shared XML value forms -------------------------------------------
    // Readers of an element's own value; a null element, one without a text node
    // first, or an unreadable text gives zero.
    static std::string GetStringValue(const TiXmlElement* element);
    static float GetFloatValue(const TiXmlElement* element);
    static int GetIntValue(const TiXmlElement* element);
    static long GetLongValue(const TiXmlElement* element);
    static unsigned int GetUIntValue(const TiXmlElement* element);
    static bool GetBoolValue(const TiXmlElement* element);
    static D3DXVECTOR3 GetVectorValue(const TiXmlElement* element);
    static D3DXVECTOR2 GetVector2Value(const TiXmlElement* element);
    static D3DXQUATERNION GetQuatValue(const TiXmlElement* element);
    static void ReadBitSet(const TiXmlElement* element, zuSet& set);

    static TiXmlElement* FindChildElement(const TiXmlElement* parent, const std::string& name);

    // Child readers: false, destination untouched, for a null parent, a name
    // shorter than 2 characters or a missing child.
    static bool ReadStringChild(const std::string& name, const TiXmlElement* parent, std::string& value);
    static bool ReadFloatChild(const std::string& name, const TiXmlElement* parent, float& value);
    static bool ReadIntChild(const std::string& name, const TiXmlElement* parent, int& value);
    static bool ReadLongChild(const std::string& name, const TiXmlElement* parent, long& value);
    static bool ReadUIntChild(const std::string& name, const TiXmlElement* parent, unsigned int& value);
    static bool ReadByteChild(const std::string& name, const TiXmlElement* parent, unsigned char& value);
    static bool ReadBoolChild(const std::string& name, const TiXmlElement* parent, bool& value);
    static bool ReadVectorChild(const std::string& name, const TiXmlElement* parent, D3DXVECTOR3& value);
    static bool ReadVector2Child(const std::string& name, const TiXmlElement* parent, D3DXVECTOR2& value);
    static bool ReadQuatChild(const std::string& name, const TiXmlElement* parent, D3DXQUATERNION& value);
    static bool ReadBitSetChild(const std::string& name, const TiXmlElement* parent, zuSet& value);
    // As ReadIntChild and ReadFloatChild, and a number outside [low, high] is
    // reported as out of range (zuDamagedValues) and leaves the destination
    // as it was.
    static bool ReadIntChildWithin(const std::string& name, const TiXmlElement* parent, int& value, int low,
                                   int high);
    static bool ReadFloatChildWithin(const std::string& name, const TiXmlElement* parent, float& value, float low,
                                     float high);

    static TiXmlElement* AddElement(TiXmlElement* parent, const std::string& name);
    static void AddTextElement(TiXmlElement* parent, const std::string& name, const std::string& text);
    static void WriteFloatElement(TiXmlElement* parent, const std::string& name, float value);
    static void WriteIntElement(TiXmlElement* parent, const std::string& name, int value);
    static void WriteUIntElement(TiXmlElement* parent, const std::string& name, unsigned int value);
    static void WriteULongElement(TiXmlElement* parent, const std::string& name, unsigned long value);
    static void WriteByteElement(TiXmlElement* parent, const std::string& name, unsigned char value);
    static void WriteBoolElement(TiXmlElement* parent, const std::string& name, bool value);
    static void WriteBoolRefElement(TiXmlElement* parent, const std::string& name, const unsigned char& value);
    static void WriteVectorElement(TiXmlElement* parent, const std::string& name, const D3DXVECTOR3& value);
    static void WriteVector2Element(TiXmlElement* parent, const std::string& name, const D3DXVECTOR2& value);
    static void WriteQuatElement(TiXmlElement* parent, const std::string& name, const D3DXQUATERNION& value);
    static void WriteBitSet(TiXmlElement* parent, const std::string& name, const zuSet& set);

    static void ReplaceChildText(TiXmlElement* parent, const std::string& name, const std::string& text);
    static void ReplaceBoolChild(TiXmlElement* parent, const std::string& name, bool value);
    static void ReplaceFloatChild(TiXmlElement* parent, const std::string& name, float value);

private:
    std::string m_RegistryKey;
    std::string m_InstallTypeValue;
    int32_t m_InstallType = 0;
    std::string m_InstallFolderValue;
    std::string m_InstallFolder = ".\\";
    std::string m_ExtraFolder = ".\\";
    bool m_UseExtraFolder = false;
    bool m_RecordNames = false;
    std::list<std::string> m_SearchPaths;
    std::vector<std::string> m_OpticalDrives;
    std::map<int32_t, std::string> m_RecordedNames;
};
