#pragma once
#include "app/Database.h"

#include <QObject>
#include <QString>

// The data module base shared by the suite: the one database connection and the permission query.
class TDMPai : public QObject {
    Q_OBJECT
public:
    explicit TDMPai(QObject *parent = nullptr);
    ~TDMPai() override;

    // The connection every query and procedure of the program uses (the default connection).
    TADOConnection *ADOConnection1;
    TQuery qryPermissoes;

    // Message of the failure when the default connection could not be opened at creation
    // (empty when it opened). The login connects again with the chosen server.
    QString ErroAoConectar;

    // Opens ADOConnection1 on the default server and catalogue of the settings (Config.ini in
    // the program data folder). False with ErroAoConectar set when it fails. A missing embedded
    // catalogue is created (with demo data) only when Config.ini has no connection yet.
    bool AbreConexaoPadrao();
};

// The program's data module: created once at start-up, before the main window.
class TDM : public TDMPai {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Queries of the five basic reports ("Impressão" > "Básicos").
    TQuery qryUnidades;
    TQuery qryFabricantes;
    TQuery qryFornecedores;
    TQuery qryGruposDeItens;
    TQuery qryTiposDeMovimento;
    // The report of each pair (frxReportUnidades, frxReportFabricantes, frxReportFornecedores,
    // frxReportGruposDeItens, frxReportTiposDeMovimento) belongs next to its query here, once the
    // report engine exists.
};

// The one data module (null before start-up creates it).
extern TDM *DM;
