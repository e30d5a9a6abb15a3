/*
 * Each entry point wraps the application form in a host that lives on the stack and runs one
 * master modally over it. The host lasts only as long as that master's exec call.
 */
#include "ExchangeMasters.h"

#include "TMainExchangeHost.h"
#include "TfmExport.h"
#include "TfmInport.h"
#include "TfmSinhronizationMaster.h"

namespace ExchangeMasters {

void RunImportMaster(TfmNorvoABook& form, QWidget* parent) {
    TMainExchangeHost host(form);
    TfmInport master(host, parent);
    master.exec();
}

void RunExportMaster(TfmNorvoABook& form, QWidget* parent) {
    TMainExchangeHost host(form);
    TfmExport master(host, parent);
    master.exec();
}

void RunSynchronizationMaster(TfmNorvoABook& form, QWidget* parent) {
    TMainExchangeHost host(form);
    TfmSinhronizationMaster master(host, parent);
    master.exec();
}

}  // namespace ExchangeMasters
