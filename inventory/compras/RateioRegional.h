#pragma once
#include "app/FormSimples.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;
class TPlanilhaExcel;
class TMemoryDataSet;
class TQuery;

// The apportionment of accepted transfers out of the distribution locations between branches:
// a report (detail and a summary per source and destination) and a spreadsheet of totals per
// pair of branches. A period with a transfer still unaccepted is refused whatever the filters.
class TfrmRateioRegional : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmRateioRegional(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240110;

    QLineEdit *edtDataInicial, *edtDataFinal;   // dd/mm/yyyy
    QComboBox *cbbOrigem, *cbbDestino, *cbbGrupo, *cbbTipo;
    QPushButton *btnVisualizar, *btnExcel;

    void btnVisualizarClick();
    void btnExcelClick();
    // The sheet "Rateio" of the spreadsheet, from the period and filters on screen (false: refused).
    bool PreenchePlanilha(TPlanilhaExcel &planilha);

    // The detail of the period and filters ("Relatorio"), the summary per source and destination
    // ("Resumo") and the totals per pair of branches (the spreadsheet).
    void AbreDetalhe(TQuery &q) const;
    void AbreResumo(TQuery &q) const;
    void AbreTotaisFiliais(TQuery &q) const;
    // The detail of the period read once, and its summary per source and destination summed from it.
    void LeDetalhe(TMemoryDataSet &detalhe, TMemoryDataSet &resumo) const;

private:
    // Checks the dates and the pending transfers of the period; false after telling the user.
    bool Valida();
    QString Filtro(TQuery &q) const;
    QDate m_inicio, m_fim;
};
