#include "centraldb/assets/AssetsInternal.h"

// Asset transfers between tagging records, the rentals the item history reads, report views.
namespace Assets {

QList<SchemaStep> stepsTransferencias()
{
    return {};
}

void registerProceduresTransferencias()
{
}

}
