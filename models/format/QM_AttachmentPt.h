// A named place on a model where other models or people attach.
#pragma once

#include "models/format/QM_UserDataObject.h"

class QM_AttachmentPt : public QM_UserDataObject {
public:
    enum { MAX_LINKS = 5 };

    QM_AttachmentPt()
        : QM_UserDataObject(QMID_ATTACHMENTPT, "Error Reading QM_AttachmentPt Data",
                            "Error Writing QM_AttachmentPt Data") {}

    // Filled from the user data after loading; not stored in the file.
    int32_t m_TypeFlags = 0;
    int32_t m_LinkCount = 0;
    int32_t m_FirstLinks[MAX_LINKS] = {-1, -1, -1, -1, -1};
    int32_t m_SecondLinks[MAX_LINKS] = {-1, -1, -1, -1, -1};
};
