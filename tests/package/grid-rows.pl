# Reads an XWD screen image (as Xvfb -fbdir keeps it) and prints how often a
# vertical line through the song grid changes between the grid's two row
# colours: 12 for the sample's 13 rows, 0 for an empty grid, whose ground is
# the even rows' colour. The line with the most changes counts, so that a
# title's letters or the current row's highlight do not hide rows.
use strict;
use warnings;

my ($file) = @ARGV;
open(my $in, '<:raw', $file) or die "$file: $!";
local $/;
my $image = <$in>;
my @h = unpack('N25', $image);
my ($header, $width, $height, $byteOrder, $bpp, $stride) = @h[0, 4, 5, 7, 11, 12];
my ($redMask, $greenMask, $blueMask, $colours) = @h[14, 15, 16, 19];
die "$file: $bpp bits per pixel, expected 32\n" unless $bpp == 32;
my $start = $header + 12 * $colours;
my $format = $byteOrder == 0 ? 'V' : 'N';

sub channel
{
    my ($pixel, $mask) = @_;
    my $shift = 0;
    $shift++ until ($mask >> $shift) & 1;
    return ($pixel & $mask) >> $shift;
}

# The grid's row colours (QtDesign.h / WindowDesign.h): even rows and odd rows.
my %band = ('203,226,248' => 'even', '221,237,251' => 'odd');
my $most = 0;
for (my $x = 0; $x < $width; $x += 8) {
    my ($last, $changes) = ('', 0);
    for my $y (0 .. $height - 1) {
        my $pixel = unpack($format, substr($image, $start + $y * $stride + 4 * $x, 4));
        my $rgb = join(',', map { channel($pixel, $_) } $redMask, $greenMask, $blueMask);
        my $kind = $band{$rgb} or next;
        $changes++ if $last ne '' && $kind ne $last;
        $last = $kind;
    }
    $most = $changes if $changes > $most;
}
print "$most\n";
