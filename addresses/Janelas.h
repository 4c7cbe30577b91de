#pragma once

// Registers the address windows: look-ups that other areas open by class name with
// RegistroJanelas::chama(className, args), getting the chosen key back (an int in the QVariant;
// invalid when the user closed the window without choosing).
//
//   "TfrmCadRegiao", "TfrmCadEstado", "TfrmCadCidade", "TfrmCadDistrito", "TfrmCadBairro",
//   "TfrmCadLogradouro" — arguments, all optional:
//     "parent"          QWidget *  the opener; the look-up opens 25 pixels right of its client origin
//     "consulta"        bool       list and "OK" only, no editing (default false)
//   "TfrmCadLogradouro" also takes:
//     "idCidade"        int        list only that city's streets (default: every street)
//     "permiteAlterar"  bool       false refuses "Altera" with "Não é permitido alterar!" (default true)
//
//   QVariant v = RegistroJanelas::chama("TfrmCadLogradouro", {{"parent", QVariant::fromValue<QWidget *>(this)}, {"idCidade", 12}});
//   if (v.isValid()) idLogradouro = v.toInt();
namespace Enderecos {
void registraJanelas();
}
