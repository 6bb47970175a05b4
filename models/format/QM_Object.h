// The base of every record of the model format, the type ids and their names.
#pragma once

#include <cstdint>
#include <string>

class qmFile;

// Type ids of the records.
enum {
    QMID_NULL = 0,
    QMID_SCENE = 1,
    QMID_GEOMOBJECT = 2,
    QMID_CAMERA = 4,
    QMID_LIGHT = 5,
    QMID_MATERIAL_LIST = 7,
    QMID_MATERIAL = 8,
    QMID_TEXTURE_LIST = 14,
    QMID_TEXTURE = 15,
    QMID_MESH = 16,
    QMID_NODE_TM = 17,
    QMID_OBJECT_LIST = 18,
    QMID_ATTACHMENTPT = 21,
    QMID_COLLISION_OBJECT = 23,
    QMID_COLLISION_MESH = 24,
    QMID_COLLISION_BOX = 25,
    QMID_COLLISION_SPHERE = 26,
    QMID_COLLISION_CYLINDER = 27,
    QMID_COLLISION_PLANE = 28,
    QMID_DATA_TAG = 52,
    QMID_ANIMATION = 57,
    QMID_SKELETON = 58,
    QMID_PRIMITIVE = 59,
    QMID_COUNT = 60
};

// Names of the type ids, also the first line of a record's text form.
extern const char* const qmIdNames[QMID_COUNT];

class QM_Object {
public:
    QM_Object(int32_t typeId = QMID_NULL, int32_t version = 2);
    virtual ~QM_Object();
    QM_Object& operator=(const QM_Object&) = delete;

    virtual bool Write(qmFile* file);
    virtual bool Read(qmFile* file);
    virtual int32_t ComputeSize();

    // The name as text (up to its first zero byte); null when none is stored.
    const char* GetName() const { return m_Name.empty() ? nullptr : m_Name.c_str(); }
    // Stores the text with its terminating zero; null or "" stores no name.
    void SetName(const char* name);
    int32_t GetNameLength() const { return int32_t(m_Name.size()); }

    // The stored bytes of the name, terminating zero included.
    std::string m_Name;
    int32_t m_TypeId;
    int32_t m_Version;
    int32_t m_Size = 0;
    QM_Object* m_Next = nullptr;
    QM_Object* m_Prev = nullptr;

    // --- shared by the record classes ---------------------------------------
    // True when records can be read from the file (open and binary).
    static bool CanRead(qmFile* file);
    static void ShowExporterError(const char* text);
    // A string: int32 byte count (terminating zero included) and the bytes; a
    // negative count or one beyond the bytes left fails.
    static bool ReadString(qmFile* file, std::string& bytes);
    static bool WriteString(qmFile* file, const std::string& bytes);
    // A string kept as text: read as above, cut at the first zero byte, with
    // tab characters removed; written with its length + 1 and a zero byte.
    static bool ReadText(qmFile* file, std::string& text);
    static bool WriteText(qmFile* file, const std::string& text);
    static int32_t TextSize(const std::string& text) { return 4 + int32_t(text.size()) + 1; }
    static const char* Text(const std::string& bytes) { return bytes.c_str(); }

    // Version, then the size when the version is 2 or more.
    bool ReadVersionAndSize(qmFile* file);
    // Type id, version and size, for records that read their own type id.
    bool ReadHead(qmFile* file);

    // Text-form lines at the file's indentation.
    static void PrintKey(qmFile* file, const char* key);
    static void PrintText(qmFile* file, const char* key, const char* text);
    static void PrintInt(qmFile* file, const char* key, int32_t value);
    static void PrintColor(qmFile* file, const char* key, uint32_t value);
    static void PrintFloat(qmFile* file, const char* key, float value);
    static void OpenBlock(qmFile* file);
    static void CloseBlock(qmFile* file);

protected:
    // Copies name, type id, version and size; never the list links.
    QM_Object(const QM_Object& other);
};
