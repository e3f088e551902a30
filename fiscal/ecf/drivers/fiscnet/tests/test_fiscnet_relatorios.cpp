// The FiscNET reports, readings and printer actions on the scripted printer.

#include <gtest/gtest.h>

#include "ImpressoraFiscNET.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace fiscnet_teste {

// Puts reports, fiscal readings and paper actions through the scripted printer and judges them by
// the requests it logged: Com() picks those of one verb, Verbos() gives their order and
// SemContador() shows one without its running counter. Printed text leaves in ImprimeTexto blocks,
// while serial readings come back through repeated LeImpressao requests until an empty text ends
// them. Assigning a gancho replaces the one before, so Impressao() drops any earlier script, and
// Limpar() empties the log between the phases of a test.
class FiscNETRelatorios : public FiscNETPty {
 protected:
  using Vs = std::vector<std::string>;
  // The printer answers LeImpressao with Partes in turn, then an empty text.
  void Impressao(std::vector<std::string> Partes) {
    // Shared because the lambda outlives this call and std::function may copy it; all copies must
    // use up the same list.
    auto resto = std::make_shared<std::vector<std::string>>(std::move(Partes));
    impressora.gancho = [resto](const Pedido& p) -> std::optional<Resposta> {
      if (p.verbo != "LeImpressao") return std::nullopt;
      if (resto->empty()) return Resposta{0, "TextoImpressao=\"\"", ""};
      TVURuECFFiscNETComando c;
      // The command builder is borrowed for its escaping, so line feeds in the text become \x0A.
      // The verb X is never sent.
      c.SetNomeComando("X");
      c.AddParamString("TextoImpressao", resto->front());
      resto->erase(resto->begin());
      return Resposta{0, c.Params()[0], ""};
    };
  }
};

TEST_F(FiscNETRelatorios, RelatorioEmBlocosDe492Bytes) {
  Ativar();
  std::string texto;
  // Each line is 41 bytes with its line feed, so twelve fill a block of 492 exactly and the 1230
  // bytes split into 12, 12 and 6 lines. The changing letter exposes a lost or swapped block.
  for (int i = 0; i < 30; ++i) texto += std::string(40, 'a' + i % 26) + "\n";
  d->LinhaRelatorioGerencial(texto, 0);
  const auto blocos = Com("ImprimeTexto");
  ASSERT_EQ(blocos.size(), 3u);
  std::vector<long> linhas;
  std::string junto;
  for (const Pedido& p : blocos) {
    const std::string t = p.P("TextoLivre");
    linhas.push_back(std::count(t.begin(), t.end(), '\n'));
    junto += t;
  }
  EXPECT_EQ(linhas, (std::vector<long>{12, 12, 6}));
  EXPECT_EQ(junto, texto);
  EXPECT_EQ(d->esperasImpressao, 0) << "12 linhas não esperam o fim da impressão";

  // 16 lines in one block: the base waits for the end of printing.
  impressora.Limpar();
  std::string curto;
  for (int i = 0; i < 16; ++i) curto += "linha\n";
  d->LinhaCupomVinculado(curto);
  ASSERT_EQ(Com("ImprimeTexto").size(), 1u);
  // This block has 96 bytes and waits, while the 492-byte ones above did not, so the number of
  // lines brings on the wait, not the size.
  EXPECT_GT(d->esperasImpressao, 0);
}

TEST_F(FiscNETRelatorios, LinhaSemQuebraCortadaNaLargura) {
  Ativar();
  // 600 bytes without a line end: cut at the width, the wrap's LF not doubled.
  d->LinhaRelatorioGerencial(std::string(600, 'x'), 0);
  std::string junto;
  for (const Pedido& p : Com("ImprimeTexto")) junto += p.P("TextoLivre");
  EXPECT_EQ(junto, AjustarTextoColunas(std::string(600, 'x'), 48));
}

TEST_F(FiscNETRelatorios, AvancoCorteGavetaEHorarioDeVerao) {
  Ativar();
  d->LinhasEntreCupons = 7;
  // Zero stands for LinhasEntreCupons. The advance is 30 units a line, so 7 lines give 210 and the
  // explicit 2 below give 60.
  d->PulaLinhas(0);
  d->PulaLinhas(2);
  d->CortaPapel(true);
  d->AbreGaveta();
  impressora.indicadores["HorarioVerao"] = "1";
  // A toggle that takes two requests: the current setting is read first and its opposite sent, so
  // an indicator of 1 ends in EntradaHV=0.
  d->MudaHorarioVerao();
  const auto p = impressora.Pedidos();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].SemContador(), ";AvancaPapel;Avanco=210");
  EXPECT_EQ(p[1].SemContador(), ";AvancaPapel;Avanco=60");
  EXPECT_EQ(p[2].SemContador(), ";CortaPapel;TipoCorte=1");
  EXPECT_EQ(p[3].SemContador(), ";AbreGaveta;");
  EXPECT_EQ(p[5].SemContador(), ";AcertaHorarioVerao;EntradaHV=0");
}

TEST_F(FiscNETRelatorios, FechaRelatorioSoEmRelatorio) {
  Ativar();
  d->Operador = "Ana";
  d->FechaRelatorio();
  // No report is open, so nothing is closed. The state here needs both registers, whereas 32
  // further down settles it with EstadoFiscal alone.
  EXPECT_EQ(Verbos(), (Vs{"LeInteiro:EstadoFiscal", "LeInteiro:Indicadores"}));
  impressora.Limpar();
  impressora.Mudar([](Impressora& p) { p.inteiros["EstadoFiscal"] = "32"; });
  d->FechaRelatorio();
  EXPECT_EQ(Verbos(), (Vs{"LeInteiro:EstadoFiscal", "EncerraDocumento"}));
  EXPECT_EQ(impressora.Pedidos()[1].SemContador(), ";EncerraDocumento;Operador=\"Ana\"");
}

TEST_F(FiscNETRelatorios, RelatorioZeroDefinidoQuandoFalta) {
  Ativar();
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeGerencial") return Erro(8010, "ErroCMDGerencialNaoDefinido");
    return std::nullopt;
  };
  d->AbreRelatorioGerencial(0);
  // Only report 0 is looked up and defined on demand; report 3 goes straight to AbreGerencial,
  // which is why LeGerencial appears once.
  d->AbreRelatorioGerencial(3);
  EXPECT_EQ(Verbos(), (Vs{"LeGerencial", "DefineGerencial", "AbreGerencial", "AbreGerencial"}));
  EXPECT_EQ(impressora.Pedidos()[1].SemContador(),
            ";DefineGerencial;CodGerencial=0 DescricaoGerencial=\"Relatorio Gerencial\" "
            "NomeGerencial=\"Relatorio Gerencial\"");
  EXPECT_EQ(impressora.Pedidos()[3].SemContador(), ";AbreGerencial;CodGerencial=3");
}

TEST_F(FiscNETRelatorios, ReducaoZComHoraRecusada) {
  Ativar();
  d->Operador = "Ana";
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    // Refuses the reduction only while it carries a time, so the driver's second attempt, sent
    // without Hora, goes through.
    if (p.verbo == "EmiteReducaoZ" && p.Tem("Hora")) return Erro(8092, "ErroCMDHoraInvalida");
    return std::nullopt;
  };
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 23, 5, 0, 0));
  const auto z = Com("EmiteReducaoZ");
  ASSERT_EQ(z.size(), 2u);
  EXPECT_EQ(z[0].SemContador(), ";EmiteReducaoZ;Hora=#23:05:00# Operador=\"Ana\"");
  EXPECT_EQ(z[1].SemContador(), ";EmiteReducaoZ;Operador=\"Ana\"");

  impressora.gancho = [](const Pedido&) -> std::optional<Resposta> { return Erro(8092, "ErroCMDHoraInvalida"); };
  // A zero date sends no Hora, which leaves nothing to drop for a retry.
  EXPECT_THROW(d->ReducaoZ(0), EVURuECFFiscNET) << "sem hora, a recusa sobe";
}

TEST_F(FiscNETRelatorios, LeiturasPelaSerial) {
  Ativar();
  struct Caso {
    TVURuECFTipoDocumentoSet tipos;
    bool temTipo;
    // Two document types expand to four printer codes, while docTodos sends no TipoDocumento
    // parameter at all.
    std::string codigos;
  } casos[] = {{{docCF, docCCD}, true, "3,12,13,14"}, {{docTodos}, false, ""}};
  for (const Caso& k : casos) {
    impressora.Limpar();
    Impressao({"linha 1\n", "linha 2\n"});
    TStringList linhas;
    // A leftover line, to show that the reading replaces the list's contents instead of adding to
    // them.
    linhas.Add("antigo");
    d->LeituraMFDSerial(5, 9, linhas, k.tipos);
    EXPECT_EQ(linhas.Lines, (std::vector<std::string>{"linha 1", "linha 2"}));
    const Pedido p = impressora.Pedidos()[0];
    EXPECT_EQ(p.verbo, "EmiteLeituraFitaDetalhe");
    EXPECT_EQ(p.Tem("TipoDocumento"), k.temTipo);
    EXPECT_EQ(p.P("TipoDocumento"), k.codigos);
    EXPECT_EQ(p.P("COOInicial"), "5");
    // Two requests bring the parts and the third gets the empty text that stops the loop.
    EXPECT_EQ(Com("LeImpressao").size(), 3u);
  }

  // A reading whose rule has 48 dashes is wrapped at 48, on a 57-column printer.
  Bancada b;
  b.impressora.textos["Modelo"] = "MP-7000";
  b.d->Ativar();
  ASSERT_EQ(b.d->Colunas(), 57);
  auto resto = std::make_shared<int>(1);
  b.impressora.gancho = [resto](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo != "LeImpressao") return std::nullopt;
    if ((*resto)-- <= 0) return Resposta{0, "TextoImpressao=\"\"", ""};
    // Written as raw parameter text, so the line feed has to be given in its escaped form.
    return Resposta{0, "TextoImpressao=\"" + std::string(48, '-') + "\\x0A" + std::string(50, 'z') + "\"", ""};
  };
  TStringList linhas;
  b.d->LeituraXSerial(linhas);
  // Had the printer's own 57 columns been used, the 50 letters would have stayed on one line; at
  // 48 they split into 48 and 2.
  EXPECT_EQ(linhas.Lines, (std::vector<std::string>{std::string(48, '-'), std::string(48, 'z'), "zz"}));
}

TEST_F(FiscNETRelatorios, LeiturasImpressas) {
  Ativar();
  d->Operador = "Ana";
  d->LeituraX();
  d->LeituraMemoriaFiscal(3, 8, true);
  d->LeituraMemoriaFiscal(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), false);
  impressora.textos["CMC7Documento"] = "<123<456>";
  EXPECT_EQ(d->LeituraCMC7(), "<123<456>");
  const auto p = impressora.Pedidos();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].SemContador(), ";EmiteLeituraX;Destino=\"I\" Operador=\"Ana\"");
  // Parameters are expected in alphabetical order, so ReducaoFinal comes before ReducaoInicial
  // whatever the order of the arguments.
  EXPECT_EQ(p[1].SemContador(), ";EmiteLeituraMF;Destino=\"I\" LeituraSimplificada=t Operador=\"Ana\" "
                                "ReducaoFinal=8 ReducaoInicial=3");
  EXPECT_EQ(p[2].SemContador(), ";EmiteLeituraMF;DataFinal=#18/12/2026# DataInicial=#01/12/2026# Destino=\"I\" "
                                "LeituraSimplificada=f Operador=\"Ana\"");
  EXPECT_GT(d->esperasImpressao, 0) << "a leitura do CMC-7 espera o fim da impressão";
}

TEST_F(FiscNETRelatorios, TagsPeloModelo) {
  Ativar();
  EXPECT_EQ(d->TraduzirTag("<n>"), "\x1b!\x08") << "ELGIN K";
  // The block tag itself disappears and its content is returned unchanged.
  EXPECT_EQ(d->TraduzirTagBloco("<b>", "texto"), "texto");
  Bancada b;
  b.impressora.textos["Modelo"] = "TPF2001";
  b.d->Ativar();
  // The literal is split because E is a hexadecimal digit: written together, it would be read as
  // part of the \x escape.
  EXPECT_EQ(b.d->TraduzirTag("<n>"), "\x1b" "E");
}

TEST_F(FiscNETRelatorios, PAFEReinicializacao) {
  Ativar();
  d->IdentificaPAF(" Quorvi ", " md5");
  // The second argument is stored first, and only the ends of the joined text are trimmed, so the
  // blank after the line feed stays.
  EXPECT_EQ(d->PAFGuardado(), "md5\n Quorvi");
  // Outside a free state the printer is reinitialised, its refusal ignored.
  impressora.Mudar([](Impressora& p) {
    // GetEstado() turns 3 into estDesconhecido, which is what makes CorrigeEstadoErro go on to
    // reinitialise.
    p.inteiros["EstadoFiscal"] = "3";
    p.gancho = [](const Pedido& q) -> std::optional<Resposta> {
      if (q.verbo == "ReinicializaEquipamento") return Erro(1, "ErroX");
      return std::nullopt;
    };
  });
  impressora.Limpar();
  EXPECT_NO_THROW(d->CorrigeEstadoErro(false));
  EXPECT_EQ(Com("ReinicializaEquipamento").size(), 1u);
}

}  // namespace fiscnet_teste
