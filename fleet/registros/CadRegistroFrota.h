#pragma once
#include "framework/CadSP.h"

#include <QMap>
#include <utility>

class QComboBox;
class QFormLayout;

namespace Frota {

// One field of a fleet register's data tab: the column it shows, the parameter it fills (the
// column's name with '@'), and how it is typed.
struct TCampo {
    enum Tipo { Texto, Memo, Marca, Valor, Data, Lista };
    const char *coluna;
    QString rotulo;
    Tipo tipo = Texto;
    int maximo = 0;            // texts: the column's size
    QString mascara;           // texts: an input mask
    QString sqlLista;          // lists: key and text of the choices, in that order
    QString textoPadrao;       // lists: the placeholder entry (key 0); empty: none
    QString obrigatorio;       // the message when left empty; empty: optional
};

struct TColuna {
    const char *campo;
    QString titulo;
    int largura;
    TFormatoColunaDbGrid formato = TSemFormato;
};

// The small fleet registers: one table, its fields, its list and search, written through
// SPI/SPU/SPD<table>. A register says what it is in its constructor (Define); the flow is the
// framework's.
class TfrmCadRegistroFrota : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadRegistroFrota(QWidget *owner = nullptr);

    // The field of that column (QLineEdit, QPlainTextEdit, QCheckBox, TFloatEdt or QComboBox).
    QWidget *Campo(const char *coluna) const { return m_campos.value(QLatin1String(coluna)); }

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;

protected:
    struct TDefinicao {
        QString tabela;        // procedures: SPI/SPU/SPD + tabela
        QString chave;         // the key column (and parameter)
        QString campos;        // the list's SELECT columns
        QString de;            // FROM ... (joins included)
        QString ordem;
        int top = 100;
        QList<TCampo> dados;
        QList<TColuna> grade;
        QList<std::pair<QString, QString>> localiza;   // option shown, expression searched
    };
    void Define(const QString &titulo, int codigo, const TDefinicao &d);
    // Extra list conditions (a "Somente Ativos" box, say).
    virtual TFiltros Filtros() const { return {}; }
    // The value sent for a field: typed dates get the server's time of day by default.
    virtual QVariant ValorDe(const TCampo &c) const;
    QFormLayout *Formulario() const { return m_form; }
    const TDefinicao &Definicao() const { return m_def; }

private:
    void Parametros(TStoredProc &sp, bool comChave);
    TDefinicao m_def;
    QFormLayout *m_form = nullptr;
    QMap<QString, QWidget *> m_campos;
};

}
