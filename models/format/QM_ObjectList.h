// Owning, intrusive lists of records and the object list of a model file.
#pragma once

#include "models/format/QM_Object.h"

template <class T>
class QM_ObjectList {
public:
    explicit QM_ObjectList(int32_t typeId) : m_TypeId(typeId) {}
    virtual ~QM_ObjectList() { Clear(); }
    QM_ObjectList(const QM_ObjectList&) = delete;
    QM_ObjectList& operator=(const QM_ObjectList&) = delete;

    bool Add(T* record) {
        if (!record) return false;
        record->m_Prev = m_Tail;
        record->m_Next = nullptr;
        if (m_Tail) m_Tail->m_Next = record;
        else m_Head = record;
        m_Tail = record;
        ++m_Count;
        return true;
    }

    void Reset() { m_Cursor = m_Head; }

    T* Next() {
        T* record = m_Cursor;
        if (m_Cursor) m_Cursor = static_cast<T*>(m_Cursor->m_Next);
        return record;
    }

    // Walks the whole list; the cursor is left at the end.
    int32_t Count() {
        Reset();
        int32_t count = 0;
        while (Next()) ++count;
        return count;
    }

    // The count field plus every member's head and body.
    virtual int32_t ComputeSize() {
        int32_t size = 4;
        for (QM_Object* record = m_Head; record; record = record->m_Next)
            size += record->ComputeSize() + (record->m_Version >= 2 ? 12 : 8);
        return size;
    }

    T* GetHead() const { return m_Head; }

    void Clear() {
        QM_Object* record = m_Head;
        while (record) {
            QM_Object* next = record->m_Next;
            delete record;
            record = next;
        }
        m_Head = m_Tail = m_Cursor = nullptr;
        m_Count = 0;
    }

    int32_t m_TypeId;
    int32_t m_Version = 1;
    int32_t m_Count = 0;
    T* m_Head = nullptr;
    T* m_Tail = nullptr;
    T* m_Cursor = nullptr;
};

class qmFile;

// The scene objects of a model file (chunk 18).
class QMObjectList : public QM_ObjectList<QM_Object> {
public:
    QMObjectList() : QM_ObjectList<QM_Object>(QMID_OBJECT_LIST) {}

    bool Read(qmFile* file);
    QM_Object* CreateObject(qmFile* file);
    // Writes the list as a chunk: type id 18, version, size, count, members.
    bool Write(qmFile* file);
    // Members whose read failed and were left out by the last Read.
    int32_t GetLeftOutCount() const { return m_LeftOut; }
    // Members of unknown type skipped by the last Read.
    int32_t GetUnknownCount() const { return m_Unknown; }

private:
    int32_t m_LeftOut = 0;
    int32_t m_Unknown = 0;
    // Set when a record of unknown type cannot be skipped: its size runs
    // past the end of the file.
    bool m_Damaged = false;
};
