// A placed record carrying free text: the common part of attachment points
// and data tags.
#pragma once

#include "models/format/QM_NodeTM.h"

class QM_UserDataObject : public QM_Object {
public:
    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    // The text as stored (terminating zero included); null when none.
    const char* GetUserData() const { return m_UserData.empty() ? nullptr : m_UserData.c_str(); }
    void SetUserData(const char* text);
    int32_t GetUserDataLength() const { return int32_t(m_UserData.size()); }

    QM_NodeTM m_NodeTM;
    std::string m_UserData;

protected:
    QM_UserDataObject(int32_t typeId, const char* readError, const char* writeError)
        : QM_Object(typeId, 2), m_ReadError(readError), m_WriteError(writeError) {}

private:
    const char* m_ReadError;
    const char* m_WriteError;
};
