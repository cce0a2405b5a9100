# SPDX-License-Identifier: GPL-3.0-or-later
# order-qml-declarations.pl FILE: sorts, in place, each run of the register declarations
# ("TYPE rN_M;") that head the functions of a file the QML compiler wrote. Qt 6.4's compiler
# writes them in the order of a hash of its type objects' addresses, which changes with every
# run and every build folder; they are independent declarations, so any fixed order is the same code.
use strict;
use warnings;
my $file = shift or die "usage: order-qml-declarations.pl FILE\n";
open(my $in, '<', $file) or die "$file: $!\n";
my $text = do { local $/; <$in> };
close($in);
$text =~ s{((?:^[A-Za-z_][\w:<>,*& ]*?[ *&]r\d+_\d+;\n)+)}{join('', sort split(/^/m, $1))}gme;
open(my $out, '>', "$file.ordered") or die "$file.ordered: $!\n";
print $out $text;
close($out) or die "$file.ordered: $!\n";
rename("$file.ordered", $file) or die "$file: $!\n";
