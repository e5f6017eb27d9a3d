#!/usr/bin/env bash
# Makes template.dot, the Word template the document tests store with a test plan: a page header
# and two paragraphs of its own, saved by LibreOffice as a Word 97-2003 template. Run once; the
# result is committed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/template.fodt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
     fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Bench test department</text:p></style:header>
  </style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
   <text:p>Template of the bench test department</text:p>
   <text:p>Confidential: for internal use only.</text:p>
  </office:text>
 </office:body>
</office:document>
XML

soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
  --convert-to 'dot:MS Word 97 Vorlage' --outdir "$work" "$work/template.fodt" >/dev/null
cp "$work/template.dot" "$here/template.dot"
echo "wrote $here/template.dot"
