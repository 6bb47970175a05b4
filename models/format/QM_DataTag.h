// A named place on a model with free text.
#pragma once

#include "models/format/QM_UserDataObject.h"

class QM_DataTag : public QM_UserDataObject {
public:
    QM_DataTag() : QM_UserDataObject(QMID_DATA_TAG, "Error Reading QM_DataTag Data", "Error Writing QM_DataTag Data") {}
};
