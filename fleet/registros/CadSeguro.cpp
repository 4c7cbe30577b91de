/*
 * Sets up the insurance-policy register. Each policy belongs to an insurer and optionally to a
 * vehicle, and carries dates for validity, due and payment, two amounts and a coverage text. The
 * list joins the insurer to show its name.
 */
#include "fleet/registros/CadSeguro.h"

using namespace Frota;

TfrmCadSeguro::TfrmCadSeguro(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtSeguro");
    d.chave = QStringLiteral("idSeguro");
    d.campos = QStringLiteral("S.idSeguro, S.dtVigencia, S.vlSeguro, S.dtVencimento, S.vlPago, S.dtPagamento, S.idSeguradora, S.idVeiculo, S.dsCobertura,"
                              " SE.nmSeguradora");
    d.de = QStringLiteral("frtSeguro S (NoLock) Inner Join frtSeguradora SE (NoLock) On SE.idSeguradora = S.idSeguradora");
    // Rows are ordered by key rather than by insurer or date.
    d.ordem = QStringLiteral("S.idSeguro");
    // Only the insurer is required; a policy with no vehicle chosen sends @idVeiculo as NULL. Each
    // vehicle choice reads number, plate and model year, with trailing spaces cut from the number.
    d.dados = {{"idSeguradora", QStringLiteral("Seguradora"), TCampo::Lista, 0, {}, QStringLiteral("Select idSeguradora, nmSeguradora From frtSeguradora (NoLock) Order by nmSeguradora"),
                QStringLiteral("- SEGURADORA -"), QStringLiteral("Selecione a seguradora.")},
               {"idVeiculo", QStringLiteral("Veículo"), TCampo::Lista, 0, {},
                QStringLiteral("Select V.idVeiculo, CONCAT(RTRIM(V.nnVeiculo), ' - ', V.dsPlaca, ' - ', V.nnAnoModelo) AS Veiculo From frtVeiculo V (NoLock) Order by V.nnVeiculo"),
                QStringLiteral("- VEÍCULO -")},
               {"dtVigencia", QStringLiteral("Data de Vigência:"), TCampo::Data},
               {"vlSeguro", QStringLiteral("Valor do Seguro"), TCampo::Valor},
               {"dtVencimento", QStringLiteral("Data de Vencimento:"), TCampo::Data},
               {"vlPago", QStringLiteral("Valor Pago"), TCampo::Valor},
               {"dtPagamento", QStringLiteral("Data de Pagamento:"), TCampo::Data},
               {"dsCobertura", QStringLiteral("Cobertura"), TCampo::Memo}};
    // The typed columns let the grid format dates and amounts. Dates typed in the form reach the
    // procedure with the server's time of day, through ValorDe.
    d.grade = {{"nmSeguradora", QStringLiteral("Nome da Seguradora"), 250}, {"dtVigencia", QStringLiteral("Data de Vigência"), 110, TDateColumn},
               {"vlSeguro", QStringLiteral("Valor do Seguro"), 110, TFloatColumn}};
    d.localiza = {{QStringLiteral("Nome da Seguradora"), QStringLiteral("SE.nmSeguradora")}};
    Define(QStringLiteral("Cadastro de Seguro"), CodigoJanela, d);
}
