#!/usr/bin/env bash
# Makes the Word templates the document tests store with a test plan, saved by LibreOffice as Word
# 97-2003 templates: template.dot, a page header and two paragraphs of its own, and
# commented-template.dot, the same with a reviewer's comment on its second paragraph. Run once;
# the results are committed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# make <name> <markup inside the second paragraph, before its text>
make() {
  cat >"$work/$1.fodt" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:dc="http://purl.org/dc/elements/1.1/"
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
   <text:p>$2Confidential: for internal use only.</text:p>
  </office:text>
 </office:body>
</office:document>
XML
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'dot:MS Word 97 Vorlage' --outdir "$work" "$work/$1.fodt" >/dev/null
  cp "$work/$1.dot" "$here/$1.dot"
  echo "wrote $here/$1.dot"
}

make template ""
make commented-template '<office:annotation><dc:creator>Reviewer</dc:creator><text:p>Check the wording with the quality team.</text:p></office:annotation>'
