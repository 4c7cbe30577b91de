#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// One vehicle's history: the audit rows of every save and deletion of the vehicle record merged
// with its history events (transfers and the like), in time order; alterations described field
// by field. Opened modally from the vehicle window; "Excel" exports the list.
class TfrmHistoricoVeiculo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmHistoricoVeiculo(QWidget *owner = nullptr);

    int idVeiculo = 0;
    QLabel *lblNumero;
    QLabel *lblPlaca;
    QTreeWidget *lsvHistorico;
    QPushButton *btnExcel;

    void MontaHistorico();
    // "Label: De <before> Para <after> | " for each member of the before snapshot whose text
    // differs in the after one; members missing after, and labels beginning with "id", are
    // skipped. Empty when either text is not a JSON object.
    static QString DescreveAlteracoes(const QString &antes, const QString &depois);
    // The workbook of the list (written, not opened); the path, or empty when there is nothing.
    QString GeraPlanilha(const QString &caminho);
    void btnExcelClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
};
