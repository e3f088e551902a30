/*
 * Reads an NF-e event code by looking it up in one fixed table of text and member pairs, whose
 * first entry, teNaoMapeado, is also the answer for a code the table does not list.
 */
#include "VURuConversaoNFe.h"

namespace {

// "110112" is the NF-e's cancellation by substitution, not the MDF-e's closing
// that shares its code.
constexpr TVURuCodigoEnum<TVURuTpEvento> kTpEventoNFe[] = {
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
    {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe},
    {"610601", teCTeCancelado},
};

}  // namespace

// "110112" gives teCancSubst here, while an unlisted code gives teNaoMapeado because that pair
// heads the table. New events therefore go below it, in whatever order suits.
TVURuTpEvento CodigoParaTpEvento(bool& ok, std::string_view s) {
  return CodigoParaValorEnum(ok, s, kTpEventoNFe);
}
