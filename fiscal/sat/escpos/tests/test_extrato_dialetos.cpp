// The CF-e receipt and its cancellation through every printer model, to a file
// port, the bytes read back with the printers' grammar: each QR code the printer
// draws holds the document's content whole, the barcodes carry the keys, the
// cut comes after them and no byte is left pending.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DialetosEscPos.h"
#include "VURuPosPrinter.h"
#include "VURuSATExtratoESCPOS.h"
#include "extrato_apoio.h"

using namespace extratoteste;
using namespace escpos_teste;

namespace {

std::string BytesDoArquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string SemQuebras(std::string t) {
  std::erase(t, '\n');
  return t;
}

}  // namespace

TEST(ExtratoDialetos, TodoModeloImprimeOsQRCodesEAsBarrasInteirosAntesDoCorte) {
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("extrato_dialetos_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  VURuCFe::TCFe cfe;
  PreencherVenda(cfe);
  VURuCFeCanc::TCFeCanc canc;
  PreencherCancelamento(canc);
  for (const bool cancelamento : {false, true}) {
    for (const bool lateral : {false, true}) {
      for (const Dialeto& d : TodosOsDialetos()) {
        SCOPED_TRACE(std::string(d.nome) + (cancelamento ? " cancelamento" : " venda") + (lateral ? " lateral" : ""));
        const std::filesystem::path arquivo = pasta / (std::string(d.nome) + ".txt");
        TVURuPosPrinter p;
        p.SetModelo(d.modelo);
        p.SetPorta(arquivo.string());
        p.OnGravarLog = [](const std::string&, bool& t) { t = true; };
        // The stored logo every dialect takes: number 1 by the legacy command.
        p.ConfigLogo.KeyCode1 = 1;
        p.ConfigLogo.KeyCode2 = 0;
        TVURuSATExtratoESCPOS e;
        e.SetPosPrinter(&p);
        e.ImprimeQRCodeLateral = lateral;
        e.ImprimeLogoLateral = lateral;
        cancelamento ? e.ImprimirExtratoCancelamento(&cfe, &canc) : e.ImprimirExtrato(&cfe);
        p.Desativar();

        std::vector<std::string> qr = {e.ConteudoQRCode(cfe)};
        std::string chaves = kChave;
        if (cancelamento) {
          qr.push_back(e.ConteudoQRCode(canc));
          chaves += kChaveCanc;
        }
        const Decodificado r = Decodificar(BytesDoArquivo(arquivo), d.gramatica);
        EXPECT_EQ(r.pendente, "") << r.motivo;
        if (!d.simbolos) {
          const std::string t = SemQuebras(r.Texto());
          for (const std::string& q : qr) EXPECT_NE(t.find(q), std::string::npos) << r.Texto();
          EXPECT_NE(t.find(kChave), std::string::npos);
          continue;
        }
        EXPECT_EQ(r.Simbolos("QR"), qr);
        std::string barras;
        for (const std::string& b : r.Simbolos("BARRAS")) barras += CaracteresCode128(b);
        EXPECT_EQ(barras, chaves);
        int ultimo = -1;
        for (int k = r.Indice(Tipo::Simbolo, "QR"); k >= 0; k = r.Indice(Tipo::Simbolo, "QR", k + 1)) ultimo = k;
        EXPECT_GT(r.Indice(Tipo::Corte, "", ultimo), ultimo);
      }
    }
  }
  std::filesystem::remove_all(pasta);
}
