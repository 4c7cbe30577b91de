/*
 * Implements the generic fleet register. A subclass passes Define a description of one table, and
 * from it this class builds the data tab's widgets, the list columns, the search options and the
 * stored procedure names. Each framework hook then works from that single description. m_campos
 * maps each column name to its widget, and loading, validating and sending parameters all look
 * widgets up there by column and cast them by the field's declared type. Define must run before
 * any hook, because every hook reads m_def.
 */
#include "fleet/registros/CadRegistroFrota.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Frota {

// The layout is created on the data tab right away, so Define and subclasses (through Formulario)
// can add rows to it.
TfrmCadRegistroFrota::TfrmCadRegistroFrota(QWidget *owner) : TfrmCad_SP(owner) { m_form = new QFormLayout(tbsDados); }

void TfrmCadRegistroFrota::Define(const QString &titulo, int codigo, const TDefinicao &d)
{
    setWindowTitle(titulo);
    if (codigo)
        Permissoes::setTag(this, codigo);
    m_def = d;
    // The procedure names follow one pattern: table frtMarca gives SPIfrtMarca, SPUfrtMarca and
    // SPDfrtMarca.
    SPI.setProcedureName(QStringLiteral("SPI") + d.tabela);
    SPU.setProcedureName(QStringLiteral("SPU") + d.tabela);
    SPD.setProcedureName(QStringLiteral("SPD") + d.tabela);
    // Each search option keeps the SQL expression to search as item data, with the shown text as
    // its label.
    for (const auto &[texto, expressao] : d.localiza)
        cmbLocalizaPor->addItem(texto, expressao);
    for (const TCampo &c : d.dados) {
        // A widget's name is a prefix for its type plus the column name: nmMarca as Texto becomes
        // edtnmMarca, and idMarca as Lista becomes cmbidMarca.
        const QByteArray nome = QByteArray(c.tipo == TCampo::Marca ? "chk" : c.tipo == TCampo::Lista ? "cmb" : "edt") + c.coluna;
        QWidget *w = nullptr;
        switch (c.tipo) {
        case TCampo::Texto:
        case TCampo::Data: {
            auto *e = Layout::Edit(m_form, c.rotulo, nome.constData(), c.maximo);
            if (c.tipo == TCampo::Data)
                e->setInputMask(QStringLiteral("99/99/9999;_"));
            else if (!c.mascara.isEmpty())
                e->setInputMask(c.mascara);
            w = e;
            break;
        }
        case TCampo::Memo: {
            auto *m = new QPlainTextEdit(tbsDados);
            m->setObjectName(QLatin1String(nome));
            m_form->addRow(c.rotulo, m);
            w = m;
            break;
        }
        case TCampo::Marca: {
            auto *k = Layout::Check(tbsDados, nome.constData(), c.rotulo);
            m_form->addRow(QString(), k);
            w = k;
            break;
        }
        case TCampo::Valor: {
            auto *v = new TFloatEdt(tbsDados);
            v->setObjectName(QLatin1String(nome));
            m_form->addRow(c.rotulo, v);
            w = v;
            break;
        }
        case TCampo::Lista: {
            auto *l = new QComboBox(tbsDados);
            l->setObjectName(QLatin1String(nome));
            m_form->addRow(c.rotulo, l);
            w = l;
            break;
        }
        }
        m_campos.insert(QLatin1String(c.coluna), w);
    }
    Layout::EnterAvanca(tbsDados);
}

void TfrmCadRegistroFrota::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos, m_def.campos, m_def.de, m_def.chave, m_def.ordem, Filtros(), m_def.top);
}

// Rebuilds every list field from its own query and keeps the current choice. The key is read
// before the rebuild and looked up again afterwards, and std::max turns a negative lookup result
// into index 0, the placeholder when there is one.
void TfrmCadRegistroFrota::RetornaDados()
{
    for (const TCampo &c : m_def.dados) {
        if (c.tipo != TCampo::Lista)
            continue;
        auto *l = static_cast<QComboBox *>(Campo(c.coluna));
        const int atual = TGeral::CbbChave(l);
        TQuery q(c.sqlLista);
        q.open();
        // The first two columns of sqlLista are used as key and text, whatever their names.
        TGeral::MontaCbb(c.textoPadrao, q.fieldName(0), q.fieldName(1), l, q, true);
        l->setCurrentIndex(std::max(0, TGeral::RetornaIndexComboBox(l, atual)));
    }
}

void TfrmCadRegistroFrota::SetVisible()
{
    for (const TColuna &c : m_def.grade)
        AdicionaColuna(QLatin1String(c.campo), c.titulo, c.largura, dbg, c.formato);
}

QVariant TfrmCadRegistroFrota::ValorDe(const TCampo &c) const
{
    QWidget *w = Campo(c.coluna);
    switch (c.tipo) {
    case TCampo::Texto: {
        const QString t = static_cast<QLineEdit *>(w)->text().trimmed();
        // When Vazio reports a masked field as empty, an empty string is sent. This keeps the
        // mask's literal characters, such as "()-", out of the value.
        if (!static_cast<QLineEdit *>(w)->inputMask().isEmpty() && Vazio(w))
            return QString();
        return t;
    }
    case TCampo::Memo:
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case TCampo::Marca:
        // A check box is sent as 1 or 0.
        return static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0;
    case TCampo::Valor:
        return static_cast<TFloatEdt *>(w)->Valor();
    case TCampo::Lista: {
        const int k = TGeral::CbbChave(static_cast<QComboBox *>(w));
        // A key of 0 or less, which is the placeholder or no choice, is sent as NULL.
        return k > 0 ? QVariant(k) : VarNull();
    }
    case TCampo::Data: {
        const QDate d = QDate::fromString(static_cast<QLineEdit *>(w)->text(), QStringLiteral("dd/MM/yyyy"));
        // An empty field or a day that does not exist is sent as NULL.
        if (!d.isValid())
            return VarNull();
        // the typed day at the server's time of day
        return QDateTime(d, Geral().DataServidor().time());
    }
    }
    return {};
}

void TfrmCadRegistroFrota::Parametros(TStoredProc &sp, bool comChave)
{
    // Only updates send the key. Inserts leave it for SPI to fill, and SetKey reads it back from
    // there.
    if (comChave)
        sp.setParam(u'@' + m_def.chave, ChaveID);
    for (const TCampo &c : m_def.dados)
        sp.setParam(u'@' + QLatin1String(c.coluna), ValorDe(c));
}

void TfrmCadRegistroFrota::SetInsert() { Parametros(SPI, false); }
void TfrmCadRegistroFrota::SetUpdate() { Parametros(SPU, true); }
void TfrmCadRegistroFrota::SetDelete() { SPD.setParam(u'@' + m_def.chave, ChaveID); }
void TfrmCadRegistroFrota::SetKey() { ChaveID = SPI.param(u'@' + m_def.chave).toInt(); }

void TfrmCadRegistroFrota::SetFields()
{
    if (QRY->isEmpty())
        return;
    // The key is stored first, so an update or delete after loading targets this row.
    ChaveID = int(QRY->field(m_def.chave).asInteger());
    for (const TCampo &c : m_def.dados) {
        QWidget *w = Campo(c.coluna);
        const TField f = QRY->field(QLatin1String(c.coluna));
        switch (c.tipo) {
        case TCampo::Texto:
            static_cast<QLineEdit *>(w)->setText(f.asString().trimmed());
            break;
        case TCampo::Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(f.asString());
            break;
        case TCampo::Marca:
            static_cast<QCheckBox *>(w)->setChecked(f.asBoolean());
            break;
        case TCampo::Valor:
            static_cast<TFloatEdt *>(w)->SetValor(f.asFloat());
            break;
        case TCampo::Lista: {
            auto *l = static_cast<QComboBox *>(w);
            // The same std::max rule applies: a key missing from the choices selects index 0.
            l->setCurrentIndex(std::max(0, TGeral::RetornaIndexComboBox(l, int(f.asInteger()))));
            break;
        }
        case TCampo::Data:
            // A NULL date shows an empty field rather than a default date.
            static_cast<QLineEdit *>(w)->setText(f.isNull() ? QString() : f.asDate().toString(QStringLiteral("dd/MM/yyyy")));
            break;
        }
    }
}

void TfrmCadRegistroFrota::Foco()
{
    // Focus goes to the first field in dados; when there are no fields, focus stays where it was.
    if (!m_def.dados.isEmpty())
        Campo(m_def.dados.first().coluna)->setFocus();
}

bool TfrmCadRegistroFrota::Valida()
{
    for (const TCampo &c : m_def.dados) {
        // Checks run in declaration order and stop at the first failure, so the user lands on the
        // topmost bad field.
        if (!c.obrigatorio.isEmpty() && !Obrigatorio(Campo(c.coluna), c.obrigatorio))
            return false;
        // A date is checked only when it is filled; an empty date passes unless it is also
        // required.
        if (c.tipo == TCampo::Data && !Vazio(Campo(c.coluna))
            && !QDate::fromString(static_cast<QLineEdit *>(Campo(c.coluna))->text(), QStringLiteral("dd/MM/yyyy")).isValid())
            return Recusa(Campo(c.coluna), QStringLiteral("Data inválida: %1").arg(static_cast<QLineEdit *>(Campo(c.coluna))->text()));
    }
    return true;
}

}
